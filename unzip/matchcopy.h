// The match copy that Explode and Unreduce share: a back-reference copied inside the ring
// at the start of Window (32 KiB for Explode, 16 KiB for Unreduce), which is written out
// with FlushWindow each time it fills.
//
// Copies run in chunks that end where the source or the destination reaches the ring's end,
// so every chunk is a plain range of the ring. Until the ring has been written out once, a
// source at or after the write position lies in the part not written yet, which stands for
// the bytes before the start of the output: they read as zero. A distance is never 0 nor a
// multiple of the ring's size, so source and destination never coincide.
#pragma once
#include "unzip/unzip.h"

#include <algorithm>
#include <cstring>

// Copies length bytes from source to pos; pos and firstPass follow each flush. Returns
// false as soon as a flush fails.
template <uint16_t RingSize>
bool CopyMatch(uint16_t& pos, uint16_t source, uint32_t length, bool& firstPass) {
    static_assert((RingSize & (RingSize - 1)) == 0, "positions wrap by masking");
    uint8_t* const ring = Unzip.Window;
    while (length > 0) {
        source &= RingSize - 1;
        uint32_t chunk = RingSize - std::max(source, pos);
        if (chunk > length) chunk = length;
        length -= chunk;
        if (firstPass && source >= pos) {
            std::memset(ring + pos, 0, chunk);
        } else if (pos > source && uint32_t(pos - source) < chunk) {
            // The source overlaps the bytes being written: copy upward one byte at a time,
            // so that they repeat.
            for (uint32_t i = 0; i < chunk; i++) ring[pos + i] = ring[source + i];
        } else {
            std::memmove(ring + pos, ring + source, chunk);
        }
        pos = uint16_t(pos + chunk);
        source = uint16_t(source + chunk);
        if (pos == RingSize) {
            if (!FlushWindow(RingSize)) return false;
            pos = 0;
            firstPass = false;
        }
    }
    return true;
}

// Stores one byte at pos, writing the ring out when it fills. Returns false when that
// write fails.
template <uint16_t RingSize> bool PutByte(uint16_t& pos, uint8_t byte, bool& firstPass) {
    Unzip.Window[pos++] = byte;
    if (pos < RingSize) return true;
    pos = 0;
    firstPass = false;
    return FlushWindow(RingSize);
}
