// A reducer (methods 2 to 5) for tests only, written from the format: a run layer that turns
// repeats into back-references after the marker byte 144 (and a literal 144 into 144, 0),
// under a probabilistic layer that codes each byte against the follower set of the byte
// before it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct ReduceOptions {
    uint32_t Factor = 4;        // 1 to 4: method 2 to 5
    uint32_t MaxFollowers = 32; // the largest follower set, 0 to 63
    // Matches may reach this many zero bytes before the start, which the decoder supplies.
    uint32_t ZeroPrefix = 0;
};

std::string Reduce(std::string_view data, const ReduceOptions& options = {});
