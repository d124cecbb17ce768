// The decoders' input: the member's compressed data in blocks of InBufSize bytes, and the one
// bit reader over them. Decoders read the member only through ReadByte and the bits below.
//
// Bits are taken least significant first: the next unread bit is bit 0 of BitBuf, and whole
// input bytes enter above the bits already held. No caller asks NeedBits for more than 16
// bits, so BitCount never exceeds 23 and every shift stays inside the 32-bit BitBuf.
#pragma once
#include "unzip/state.h"
#include <algorithm>
#include <bit>
#include <cstring>

// Zero bytes served once past a member's compressed data: the bit reader looks ahead of the
// last code it takes by at most 16 bits, so a sound stream reads no further.
constexpr uint8_t LookAheadBytes = 4;

// Reads the next input block, never past the member's compressed size: past it, the input
// serves LookAheadBytes zero bytes once and then ends (InputEnded).
void RefillInput();
// Whether the decoder took input beyond the member's compressed data: it needed more than
// the look-ahead zeros, or it consumed some of them.
bool InputOverran();
// Lets the window's owner and the progress receiver run, once per block of input or output.
void PumpMessages();
void PollProgress();

// Empties the input block and the bit reader: a decoder's first read fills them from the
// member's first data byte.
inline void StartInput() {
    Unzip.InPos = 0;
    Unzip.InLast = -1;
    Unzip.BitBuf = 0;
    Unzip.BitCount = 0;
}

inline uint8_t ReadByte() {
    if (Unzip.InPos > Unzip.InLast) RefillInput();
    return Unzip.InBuf[Unzip.InPos++];
}

inline void NeedBits(uint8_t n) {
    while (Unzip.BitCount < n) {
        if (Unzip.InPos > Unzip.InLast) RefillInput();
        Unzip.BitBuf |= uint32_t(Unzip.InBuf[Unzip.InPos++]) << Unzip.BitCount;
        Unzip.BitCount += 8;
    }
}

inline void DumpBits(uint8_t n) {
    Unzip.BitBuf >>= n;
    Unzip.BitCount -= n;
}

// Takes the n low bits (n up to 16): need n, keep the low n, drop n.
inline uint32_t TakeBits(uint8_t n) {
    NeedBits(n);
    const uint32_t bits = Unzip.BitBuf & MaskBits[n];
    DumpBits(n);
    return bits;
}

// A decoder loop's own bit reader: the shared reader's bits in a 64-bit buffer that the
// compiler keeps in a register, filled eight bytes at once while InBuf holds them.
//
// Past that, bytes are taken one at a time through RefillInput exactly where NeedBits would
// take them: a refill comes at the same peek as on the shared reader, as it comes only once
// InBuf is used up, and then both hold the same bits. Bits above Count are zero or the
// stream's next bits, so a load ORs equal values over them. Leave hands the whole bytes
// loaded but unused back to InBuf (as far as they came from its current block): the shared
// reader then holds the same unread bits as if it had read every code itself, which is all
// that InputOverran, a later read and the data descriptor can see.
struct LocalBitReader {
    uint64_t Bits = Unzip.BitBuf;
    uint32_t Count = Unzip.BitCount;

    // The buffer with at least n bits loaded (n at most 16).
    uint64_t Peek(uint8_t n) {
        if (Count < n) Load(n);
        return Bits;
    }
    void Drop(uint8_t n) {
        Bits >>= n;
        Count -= n;
    }
    uint32_t Take(uint8_t n) {
        const auto bits = uint32_t(Peek(n)) & MaskBits[n];
        Drop(n);
        return bits;
    }

    // Loads eight bytes at once when InBuf holds them, after which at least 56 bits are
    // held; false, with nothing loaded, when it holds fewer.
    bool LoadFull() {
        static_assert(std::endian::native == std::endian::little, "bits load little-endian");
        if (Unzip.InLast + 1 - Unzip.InPos < int32_t(sizeof(uint64_t))) return false;
        uint64_t bytes;
        std::memcpy(&bytes, Unzip.InBuf + Unzip.InPos, sizeof bytes);
        Bits |= bytes << Count;
        Unzip.InPos = int16_t(Unzip.InPos + int32_t((63 - Count) >> 3));
        Count |= 56;
        return true;
    }

    void Load(uint8_t n) {
        if (LoadFull()) return;
        while (Count < n) {
            if (Unzip.InPos > Unzip.InLast) RefillInput();
            Bits |= uint64_t(Unzip.InBuf[Unzip.InPos++]) << Count;
            Count += 8;
        }
    }

    // Gives the shared reader its state back; the reader is not used after.
    void Leave() {
        const uint32_t back = std::min(Count >> 3, uint32_t(Unzip.InPos));
        Unzip.InPos = int16_t(Unzip.InPos - int32_t(back));
        Count -= back * 8;
        Unzip.BitBuf = uint32_t(Bits & ((uint64_t(1) << Count) - 1));
        Unzip.BitCount = uint8_t(Count);
    }
};

// The reader of a fast loop that holds the bit buffer in locals of its own and has loaded
// every bit that a symbol may ask for before decoding it: a peek loads nothing.
struct LoadedBits {
    uint64_t& Bits;
    uint32_t& Count;
    uint64_t Peek(uint8_t) const { return Bits; }
    void Drop(uint8_t n) {
        Bits >>= n;
        Count -= n;
    }
    uint32_t Take(uint8_t n) {
        const auto taken = uint32_t(Bits) & MaskBits[n];
        Drop(n);
        return taken;
    }
};
