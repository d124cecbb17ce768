// Heap use of the process, counted by the global allocation functions below, so that the
// extractor's own allocations (window, decoding tables) can be measured.
#include "bench/heapcount.h"
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace HeapCount {
// Replaces the global new and delete so that each block carries its size in a header before the
// caller's bytes. Allocate adds that size to the count and Release subtracts it. Setting Peak to
// Current before some work makes Peak minus that value the work's extra heap.
size_t Current = 0;
size_t Peak = 0;
} // namespace HeapCount

namespace {

// A full alignment unit, so that the pointer after the header stays as aligned as malloc's own.
constexpr size_t HeaderSize = alignof(std::max_align_t);

void* Allocate(size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + HeaderSize));
    if (block == nullptr) return nullptr;
    *reinterpret_cast<size_t*>(block) = size;
    // Counts the requested bytes only, without the header, and nothing when malloc fails.
    HeapCount::Current += size;
    HeapCount::Peak = std::max(HeapCount::Peak, HeapCount::Current);
    return block + HeaderSize;
}

void Release(void* pointer) {
    if (pointer == nullptr) return;
    auto* block = static_cast<unsigned char*>(pointer) - HeaderSize;
    // The size must be read before the block is freed.
    HeapCount::Current -= *reinterpret_cast<size_t*>(block);
    std::free(block);
}

} // namespace

void* operator new(size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
// The header already holds the size, so the argument is ignored.
void operator delete(void* p, size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
