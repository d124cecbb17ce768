// A shrinker (method 1) for tests only, written from the format: LZW with codes of 9 to 13
// bits, the width raised by the control pair (256, 1) just before a code needs it, and the
// table partially cleared by (256, 2) when it is full or at the caller's chosen moments.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct ShrinkOptions {
    bool ClearWhenFull = true; // a partial clear each time the table fills, as compressors do
    uint32_t ClearEvery = 0;   // also a partial clear after every ClearEvery codes; 0: never
};

// What a run did, so that a test can show which paths its stream takes.
struct ShrinkStats {
    unsigned WidestCode = 9;
    uint32_t Clears = 0;
    uint32_t ClearsOfAFullTable = 0;
};

// The compressed data of a member; empty input gives no data.
std::string Shrink(std::string_view data, const ShrinkOptions& options = {},
                   ShrinkStats* stats = nullptr);
