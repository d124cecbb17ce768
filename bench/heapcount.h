// Heap use of the benchmark's process, counted by its global allocation functions.
#pragma once
#include <cstddef>

namespace HeapCount {
extern size_t Current; // bytes allocated now
extern size_t Peak;    // the most allocated at once since it was last set
} // namespace HeapCount
