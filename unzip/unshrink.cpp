// Unshrink: the decoder of method 1, a dynamic LZW code of 9 to 13 bits whose width grows
// only on the compressor's signal (256, 1) and whose table is partially cleared, never
// reset, on another signal (256, 2).
//
// The table holds the codes 257 to 8191, the codes that 13 bits can name; a compressor's
// table ends there too, so the table is full once 8191 is taken. An entry beyond it would be
// a node the compressor does not have: its prefix would survive a partial clear that frees
// it in the compressor, and from then on the two tables would differ.
//
// The code table, its clear marks and the decode stack live in one block owned by the
// running call; output goes to the output window. Invariants the code relies on:
// - the free list holds every free code in ascending order and NextFreeCode is its head, so
//   new entries always take the lowest free code;
// - an in-use prefix entry holds a code read from the stream (0 to 8191), a free one the
//   negated next free code (-258 to -8192): bit 14 tells the two apart;
// - a string, its first byte included, takes at most the 8,193 positions of DecodeStack; a
//   longer one can only come from a circular chain in a corrupt stream and is refused.
#include "unzip/decoders.h"
#include "unzip/input.h"
#include "unzip/lentblock.h"
#include "unzip/window.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t FirstTableCode = 257;
constexpr int16_t LastTableCode = 8191;
constexpr int16_t TableFull = LastTableCode + 1; // NextFreeCode when no code is free
constexpr uint16_t ControlCode = 256;
constexpr uint8_t FirstCodeSize = 9;
constexpr uint8_t LastCodeSize = 13;
constexpr uint16_t TableEntries = LastTableCode - FirstTableCode + 1;
constexpr uint16_t StackTopPosition = 8192;

constexpr uint16_t FreeBit = 0x4000;

// A partial clear visits up to the whole table and writes nothing, and a stream may send
// thousands of them: messages are pumped once per this many entries that clears visit.
constexpr uint32_t ClearVisitsPerPump = 1u << 20;

// Head of the free list: 257 to 8191, or TableFull.
int16_t NextFreeCode;
// The highest code in use, 256 when none is: the codes above it are free and linked in
// order, so a partial clear leaves them alone and costs no more than the part of the table
// in use.
int16_t HighestCodeInUse;

struct ShrinkTables {
    uint16_t Prefix[TableEntries]; // entry of code c at c - FirstTableCode
    uint8_t Suffix[TableEntries];
    uint8_t NamedAsPrefix[TableEntries + 1]; // PartialClear's marks by code, then a spare
    uint8_t DecodeStack[StackTopPosition + 1];
};
// Lent to the running Unshrink call.
ShrinkTables* Tables;

uint16_t PrefixBits(uint16_t code) {
    return Tables->Prefix[code - FirstTableCode];
}
int16_t Prefix(uint16_t code) {
    return int16_t(PrefixBits(code));
}
void SetPrefixBits(uint16_t code, uint16_t bits) {
    Tables->Prefix[code - FirstTableCode] = bits;
}
void SetPrefix(uint16_t code, int16_t value) {
    SetPrefixBits(code, uint16_t(value));
}
uint8_t& Suffix(uint16_t code) {
    return Tables->Suffix[code - FirstTableCode];
}

// Frees every code that no code in use names as its prefix, the leaves of the code forest,
// and rebuilds the free list from every free code in ascending order. Every code up to
// HighestCodeInUse is examined: after an earlier clear, codes in use can lie above the head of
// the free list, and the codes they name must stay.
void PartialClear() {
    // Which codes are kept depends on the data alone: both passes choose by arithmetic, as
    // branches there mispredict about one code in four.
    uint8_t* const named = Tables->NamedAsPrefix;
    std::memset(named, 0, sizeof Tables->NamedAsPrefix);
    for (int16_t c = FirstTableCode; c <= HighestCodeInUse; c++) {
        const uint32_t prefix = PrefixBits(c);
        // A corrupt stream can name a free code as a prefix: it is freed all the same. Codes
        // that name nothing mark the spare slot at the end.
        const uint32_t names = uint32_t(!(prefix & FreeBit)) & uint32_t(prefix >= FirstTableCode);
        named[names * (prefix - FirstTableCode) + (1 - names) * TableEntries] = 1;
    }
    // Linked from the top down, the list comes out ascending, ahead of the codes above
    // HighestCodeInUse (TableFull after 8191).
    int32_t next = HighestCodeInUse + 1;
    int32_t highestInUse = FirstTableCode - 1;
    for (int32_t c = HighestCodeInUse; c >= FirstTableCode; c--) {
        const uint32_t entry = PrefixBits(uint16_t(c));
        // All ones when c is kept, else zero.
        const uint32_t kept =
            0u - (uint32_t(!(entry & FreeBit)) & uint32_t(named[c - FirstTableCode]));
        SetPrefixBits(uint16_t(c), uint16_t((entry & kept) | (uint32_t(-next) & ~kept)));
        next = int32_t((uint32_t(next) & kept) | (uint32_t(c) & ~kept));
        highestInUse = std::max(highestInUse, int32_t(uint32_t(c) & kept));
    }
    NextFreeCode = int16_t(next);
    HighestCodeInUse = int16_t(highestInUse);
}

} // namespace

UnzipResult Unshrink() {
    if (Unzip.CompressedSize == UnknownSize) return ResultUnsupportedMethod;
    StartInput();
    StartWindow();
    const LentBlock<ShrinkTables> tablesBlock(Tables, std::make_unique<ShrinkTables>());
    uint8_t* const decodeStack = Tables->DecodeStack;
    for (int16_t c = FirstTableCode; c <= LastTableCode; c++) SetPrefix(c, int16_t(~c));
    NextFreeCode = FirstTableCode;
    HighestCodeInUse = FirstTableCode - 1;

    int16_t stackTop = StackTopPosition;
    uint8_t codeSize = FirstCodeSize;
    uint32_t clearVisits = 0;

    int16_t previousCode = int16_t(TakeBits(codeSize));
    uint8_t firstByte = uint8_t(previousCode);
    if (!PutByte(firstByte)) return ResultWriteFailed;
    // 64 bits: a 32-bit count of the member's bits would overflow from 256 MiB on.
    int64_t bitBudget = int64_t(Unzip.CompressedSize) * 8 - FirstCodeSize;

    while (!Unzip.Aborted && codeSize <= bitBudget) {
        const uint16_t code = uint16_t(TakeBits(codeSize));
        bitBudget -= codeSize;
        if (code == ControlCode) {
            const uint16_t action = uint16_t(TakeBits(codeSize));
            bitBudget -= codeSize;
            if (action == 1) {
                if (++codeSize > LastCodeSize) return ResultBadData;
            } else if (action == 2) {
                clearVisits += uint32_t(HighestCodeInUse - FirstTableCode + 1);
                PartialClear();
                if (clearVisits >= ClearVisitsPerPump) {
                    clearVisits = 0;
                    PumpMessages();
                }
            } else {
                return ResultBadData;
            }
            continue;
        }
        if (code < ControlCode) {
            firstByte = uint8_t(code);
            if (!PutByte(firstByte)) return ResultWriteFailed;
        } else {
            int16_t walk = int16_t(code);
            if (Prefix(code) < 0) {
                // A free code: in a sound stream the one about to be defined, the previous
                // string followed by its own first byte.
                decodeStack[stackTop--] = firstByte;
                walk = previousCode;
            }
            while (walk > int16_t(ControlCode)) {
                if (stackTop < 0) return ResultBadData;
                decodeStack[stackTop--] = Suffix(walk);
                walk = Prefix(walk);
            }
            // The string's first byte goes on the stack too, so the string leaves in one piece.
            if (stackTop < 0) return ResultBadData;
            firstByte = uint8_t(walk);
            decodeStack[stackTop] = firstByte;
            if (!PutBytes(decodeStack + stackTop, StackTopPosition + 1u - uint16_t(stackTop)))
                return ResultWriteFailed;
            stackTop = StackTopPosition;
        }
        if (NextFreeCode < TableFull) {
            const int16_t entry = NextFreeCode;
            NextFreeCode = int16_t(-Prefix(entry));
            SetPrefix(entry, previousCode);
            Suffix(entry) = firstByte;
            if (entry > HighestCodeInUse) HighestCodeInUse = entry;
        }
        previousCode = int16_t(code);
    }
    if (Unzip.Aborted) return ResultAborted;
    return FinishWindow() ? ResultOk : ResultWriteFailed;
}
