// The output window that every decoder writes through: one buffer, one write position, one
// byte put, one copy from a distance back, and the flushes.
//
// Window holds OutBufSize bytes and WindowSlack more. Its first WindowSize bytes are history:
// zero when a decoder starts, so that a distance reaching before the member's first byte reads
// zero, and after each write-out the last WindowSize bytes of output. Output is placed from
// WindowSize on. Every WindowSize bytes of output make a logical block, counted, checked
// against the declared size and folded into the CRC when it fills (FlushWindow); the output
// reaches the file only when the buffer is full, in one write of everything after the
// history, and once at the end (FinishWindow). Any distance of 1 to WindowSize thus lies
// inside the buffer behind WindowPos, and a copy never wraps.
//
// Between calls WindowPos lies below WindowMark, the end of the current logical block. The
// bytes from WindowPos on are not output yet: copies may overrun into them, and into the slack
// behind the buffer, by up to CopyOverrun bytes.
#pragma once
#include "unzip/state.h"

#include <bit>
#include <cstring>

// Room kept for what CopyWithin writes past a copy's end (at most 31 bytes).
constexpr uint32_t CopyOverrun = 32;
static_assert(WindowSlack >= CopyOverrun, "a copy at the buffer's end may overrun");

// Prepares the window for a decoder: zero history, WindowPos at the first output byte.
void StartWindow();

// Closes the logical block that WindowPos has just filled: counts it, checks it against the
// declared size, folds it into the CRC and pumps messages; writes the output out when the
// buffer is full. False when the block passes the declared size (nothing more is written)
// or the write fails.
bool FlushWindow();

// Ends the member's output: the last logical block, then everything not yet written. False
// as FlushWindow.
bool FinishWindow();

// Places n bytes at WindowPos, flushing at each block's end, however many blocks they fill.
// False when a flush fails.
bool PutBytesAcross(const uint8_t* bytes, uint32_t n);

// Bytes that can be placed before the next flush is due.
inline uint32_t WindowRoom() {
    return Unzip.WindowMark - Unzip.WindowPos;
}

// Places n bytes at WindowPos, as PutBytesAcross; bytes that leave the block open are placed
// here, without a call.
inline bool PutBytes(const uint8_t* bytes, uint32_t n) {
    if (n >= WindowRoom()) return PutBytesAcross(bytes, n);
    std::memcpy(Unzip.Window + Unzip.WindowPos, bytes, n);
    Unzip.WindowPos += n;
    return true;
}

inline bool PutByte(uint8_t byte) {
    Unzip.Window[Unzip.WindowPos++] = byte;
    return Unzip.WindowPos < Unzip.WindowMark || FlushWindow();
}

// Copies length bytes from distance bytes before `to` (1 to WindowSize) to `to`, giving what a
// byte-by-byte copy in ascending order gives: a distance shorter than the length repeats the
// bytes just written. Moves whole 16- or 8-byte words, so it may write up to CopyOverrun - 1
// bytes past the end; each word reads only bytes written before it, and a period of 2 to 7
// bytes is read once, its words made in a register.
inline void CopyWithin(uint8_t* to, uint32_t distance, uint32_t length) {
    static_assert(std::endian::native == std::endian::little, "words hold bytes in order");
    uint8_t* const end = to + length;
    const uint8_t* from = to - distance;
    if (distance >= 16) {
        // Most matches are short: two words, and only a longer match goes on.
        std::memcpy(to, from, 16);
        std::memcpy(to + 16, from + 16, 16);
        if (length <= 32) return;
        for (to += 32, from += 32; to < end; to += 16, from += 16) std::memcpy(to, from, 16);
    } else if (distance >= 8) {
        do {
            std::memcpy(to, from, 8);
            to += 8;
            from += 8;
        } while (to < end);
    } else if (distance == 1) {
        const uint64_t repeated = 0x0101010101010101ull * *from;
        do {
            std::memcpy(to, &repeated, 8);
            to += 8;
        } while (to < end);
    } else {
        // A short period. Reading back the bytes just written, word by word, would wait for
        // each write to land; instead the first word is the period's bytes repeated, and each
        // next word starts 8 mod period bytes further into the repetition: the word moved
        // down by that many bytes, its top filled with the word moved up by the rest of the
        // period (the two agree where they overlap, being a period apart).
        static constexpr uint8_t Advance[8] = {0, 0, 0, 2, 0, 3, 2, 1}; // 8 mod period
        uint64_t word;
        std::memcpy(&word, to - 8, 8); // the history's last 8 bytes, ending with the period
        word >>= 64 - 8 * distance;
        word |= word << (8 * distance);
        if (distance < 4) word |= word << (16 * distance);
        const uint32_t down = 8 * Advance[distance];
        const uint32_t up = 8 * distance - down;
        do {
            std::memcpy(to, &word, 8);
            to += 8;
            word = word >> down | word << up;
        } while (to < end);
    }
}

// Copies a match of length bytes from distance bytes back (1 to WindowSize) to WindowPos,
// flushing at each block's end. False when a flush fails.
inline bool CopyMatch(uint32_t distance, uint32_t length) {
    while (length >= WindowRoom()) {
        const uint32_t chunk = WindowRoom();
        CopyWithin(Unzip.Window + Unzip.WindowPos, distance, chunk);
        Unzip.WindowPos += chunk;
        length -= chunk;
        if (!FlushWindow()) return false;
    }
    if (length > 0) {
        CopyWithin(Unzip.Window + Unzip.WindowPos, distance, length);
        Unzip.WindowPos += length;
    }
    return true;
}
