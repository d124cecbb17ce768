// An imploder (method 6) for tests only, written from the format: greedy LZ77 over a 4 KiB
// or 8 KiB dictionary, with the literal, length and distance trees sent as run-length coded
// bit lengths and every code sent with its bits inverted. ImplodeTree also lets a test
// craft a stream of its own.
#pragma once
#include "tests/support/bitwriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ImplodeOptions {
    bool LiteralTree = true;  // general-purpose flag 4; without it literals are 8 plain bits
    bool Dictionary8K = true; // general-purpose flag 2
    // Matches may reach this many zero bytes before the start, which the decoder supplies.
    uint32_t ZeroPrefix = 0;
};

// The general-purpose flags that select the variant.
inline uint16_t ImplodeFlags(const ImplodeOptions& options) {
    return uint16_t((options.LiteralTree ? 4 : 0) | (options.Dictionary8K ? 2 : 0));
}

std::string Implode(std::string_view data, const ImplodeOptions& options = {});

// One tree: its bit lengths (1 to 16 each), stored as the format stores them, and the codes
// they give.
class ImplodeTree {
  public:
    explicit ImplodeTree(std::vector<uint8_t> lengths);
    // Lengths of a complete code shaped by the frequencies, at most 16 bits.
    static ImplodeTree FromFrequencies(const std::vector<uint64_t>& frequencies);

    // The count of run bytes less one, then run bytes of (symbols - 1) << 4 | (length - 1).
    void Store(BitWriter& out) const;
    void Send(BitWriter& out, uint32_t symbol) const;

  private:
    std::vector<uint8_t> Lengths;
    std::vector<uint32_t> Codes;
};
