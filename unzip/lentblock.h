// A block of memory lent to a module pointer for the life of one call: the decoders keep
// their large tables in module variables, and this owner makes sure the pointer names the
// block while the call runs and nothing after it, however the call ends.
#pragma once
#include <memory>
#include <type_traits>

template <class T> class LentBlock {
  public:
    using Element = std::remove_extent_t<T>;
    LentBlock(Element*& holder, std::unique_ptr<T> block)
        : Holder(holder), Block(std::move(block)) {
        Holder = Block.get();
    }
    ~LentBlock() { Holder = nullptr; }
    LentBlock(const LentBlock&) = delete;
    LentBlock& operator=(const LentBlock&) = delete;

  private:
    Element*& Holder;
    std::unique_ptr<T> Block;
};
