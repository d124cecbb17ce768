// The decoders' input: the member's compressed data in blocks of InBufSize bytes, and the one
// bit reader over them. Decoders read the member only through ReadByte and the bits below.
//
// Bits are taken least significant first: the next unread bit is bit 0 of BitBuf, and whole
// input bytes enter above the bits already held. No caller asks NeedBits for more than 16
// bits, so BitCount never exceeds 23 and every shift stays inside the 32-bit BitBuf.
#pragma once
#include "unzip/state.h"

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
