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
//   longer one can only come from a circular chain in a corrupt stream and is refused;
// - a code with a known length (Length not 0) is in use only through codes of known length
//   down to its first byte, all in use, so no clear frees any of them while it is in use and
//   its string stays the one output at its Position (where it was output last): it is
//   copied from there like a match while that lies in the window, instead of walked. A code defined
//   on a free prefix (every stream makes one after a partial clear, naming the code before the
//   clear) or on a prefix of unknown length has an unknown length and is walked.
#include "unzip/decoders.h"
#include "unzip/input.h"
#include "unzip/lentblock.h"
#include "unzip/window.h"

#include <algorithm>
#include <cstring>
#include <memory>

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
// The 14 low bits of a prefix entry: an in-use entry's code itself, a free entry's link
// mapped to 0x2000 and above, past every code.
constexpr uint16_t PrefixSlotMask = 0x3FFF;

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
    // The code's string length, 0 when unknown, and the output offset where it was last
    // output. A member's output stays below 4 GiB (its declared size is under 2 GiB, and
    // decoding stops at the first block past it), so the offsets do not wrap.
    uint16_t Length[TableEntries];
    uint32_t Position[TableEntries];
    // PartialClear's marks, indexed by the low bits of prefix entries (PrefixSlotMask).
    uint8_t NamedAsPrefix[PrefixSlotMask + 1];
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
    // Marks are read for the table's codes only: those that every entry leaves below 257
    // (a prefix byte) and from 0x2000 on (a free entry's link) are never cleared or read.
    uint8_t* const named = Tables->NamedAsPrefix;
    std::memset(named + FirstTableCode, 0, TableEntries);
    const uint16_t* const prefixes = Tables->Prefix;
    const int32_t inUse = HighestCodeInUse - FirstTableCode + 1;
    // A corrupt stream can name a free code as a prefix: it is freed all the same.
    for (int32_t i = 0; i < inUse; i++) named[prefixes[i] & PrefixSlotMask] = 1;
    // Linked from the top down, the list comes out ascending, ahead of the codes above
    // HighestCodeInUse (TableFull after 8191). Masks, not selections: compilers turn those
    // into the branches that mispredict.
    uint16_t* const entries = Tables->Prefix;
    uint32_t next = uint32_t(HighestCodeInUse + 1);
    for (int32_t c = HighestCodeInUse; c >= FirstTableCode; c--) {
        const uint32_t entry = entries[c - FirstTableCode];
        // All ones when c is in use and named, else zero.
        const uint32_t kept = 0u - (uint32_t(named[c]) & ~(entry / FreeBit) & 1u);
        entries[c - FirstTableCode] = uint16_t((entry & kept) | ((0u - next) & ~kept));
        next = (next & kept) | (uint32_t(c) & ~kept);
    }
    NextFreeCode = int16_t(next);
    // Every freed code now holds a link, with its free bit set.
    int16_t highestInUse = HighestCodeInUse;
    while (highestInUse >= FirstTableCode && (PrefixBits(uint16_t(highestInUse)) & FreeBit))
        highestInUse--;
    HighestCodeInUse = highestInUse;
}

uint16_t Length(uint16_t code) {
    return Tables->Length[code - FirstTableCode];
}
uint32_t Position(uint16_t code) {
    return Tables->Position[code - FirstTableCode];
}

// Whether the string of previousCode, a byte or an in-use code of known length, is still
// the one last output, so that a string built on it can be copied from the output.
bool KnownString(int16_t previousCode) {
    return previousCode <= int16_t(ControlCode) ||
           (Prefix(uint16_t(previousCode)) >= 0 && Length(uint16_t(previousCode)) != 0);
}

// Writes the string of a table code by walking its prefixes onto the decode stack: an
// in-use code's string, or for a free code the previous string and its first byte. Sets
// firstByte and length; bad data for a string longer than the stack.
UnzipResult WalkString(uint16_t code, int16_t previousCode, uint8_t& firstByte, uint32_t& length) {
    uint8_t* const decodeStack = Tables->DecodeStack;
    int16_t stackTop = StackTopPosition;
    int16_t walk = int16_t(code);
    if (Prefix(code) < 0) {
        // A free code: in a sound stream the one about to be defined, the previous string
        // followed by its own first byte.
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
    length = StackTopPosition + 1u - uint16_t(stackTop);
    return PutBytes(decodeStack + stackTop, length) ? ResultOk : ResultWriteFailed;
}

UnzipResult DecodeCodes(LocalBitReader& reader) {
    uint8_t codeSize = FirstCodeSize;
    uint32_t clearVisits = 0;

    int16_t previousCode = int16_t(reader.Take(codeSize));
    uint8_t firstByte = uint8_t(previousCode);
    if (!PutByte(firstByte)) return ResultWriteFailed;
    // The strings lie one after the other in the output: the previous one ends where the
    // next one starts, at the count of bytes output.
    uint32_t previousLength = 1;
    uint32_t output = 1;
    // 64 bits: a 32-bit count of the member's bits would overflow from 256 MiB on.
    int64_t bitBudget = int64_t(Unzip.CompressedSize) * 8 - FirstCodeSize;

    while (!Unzip.Aborted && codeSize <= bitBudget) {
        const auto code = uint16_t(reader.Take(codeSize));
        bitBudget -= codeSize;
        if (code == ControlCode) {
            const auto action = uint16_t(reader.Take(codeSize));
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
        const uint32_t start = output;
        uint32_t length = 1;
        if (code < ControlCode) {
            firstByte = uint8_t(code);
            if (!PutByte(firstByte)) return ResultWriteFailed;
        } else {
            // Where the string was output before, when its length is known: an in-use code's
            // own, or for a free code the previous string, which it extends by one byte.
            uint32_t known = 0, from = 0;
            if (Prefix(code) >= 0) {
                known = Length(code);
                from = Position(code);
            } else if (KnownString(previousCode)) {
                known = previousLength + 1;
                from = start - previousLength;
            }
            // The window holds all output since its last write-out, at least WindowSize bytes:
            // a string that ends before the block does is copied from anywhere in it, one
            // that crosses a flush from no further back than WindowSize.
            const uint32_t distance = start - from;
            if (known != 0 && distance <= Unzip.WindowPos &&
                (known < WindowRoom() || distance <= WindowSize)) {
                firstByte = Unzip.Window[Unzip.WindowPos - distance];
                if (known < WindowRoom()) {
                    CopyWithin(Unzip.Window + Unzip.WindowPos, distance, known);
                    Unzip.WindowPos += known;
                } else if (!CopyMatch(distance, known)) {
                    return ResultWriteFailed;
                }
                length = known;
            } else {
                const UnzipResult walked = WalkString(code, previousCode, firstByte, length);
                if (walked != ResultOk) return walked;
            }
            // An in-use code's string was just output here again: later copies of it reach
            // back no further than this, and so stay in the window.
            if (Prefix(code) >= 0) Tables->Position[code - FirstTableCode] = start;
        }
        if (NextFreeCode < TableFull) {
            const int16_t entry = NextFreeCode;
            // Its string is the previous one and this one's first byte, output at the
            // previous string's start; asked before the entry is set, which may be
            // previousCode itself.
            const bool known = KnownString(previousCode);
            NextFreeCode = int16_t(-Prefix(entry));
            SetPrefix(entry, previousCode);
            Suffix(entry) = firstByte;
            Tables->Length[entry - FirstTableCode] = uint16_t(known ? previousLength + 1 : 0);
            Tables->Position[entry - FirstTableCode] = start - previousLength;
            if (entry > HighestCodeInUse) HighestCodeInUse = entry;
        }
        previousCode = int16_t(code);
        previousLength = length;
        output += length;
    }
    if (Unzip.Aborted) return ResultAborted;
    return FinishWindow() ? ResultOk : ResultWriteFailed;
}

} // namespace

UnzipResult Unshrink() {
    if (Unzip.CompressedSize == UnknownSize) return ResultUnsupportedMethod;
    StartInput();
    StartWindow();
    // Only the suffixes start at zero (a walk through a code never defined reads its
    // suffix); every other entry is written before it is read.
    const LentBlock<ShrinkTables> tablesBlock(Tables,
                                              std::make_unique_for_overwrite<ShrinkTables>());
    std::memset(Tables->Suffix, 0, sizeof Tables->Suffix);
    for (int16_t c = FirstTableCode; c <= LastTableCode; c++) SetPrefix(c, int16_t(~c));
    NextFreeCode = FirstTableCode;
    HighestCodeInUse = FirstTableCode - 1;

    LocalBitReader reader;
    const UnzipResult result = DecodeCodes(reader);
    reader.Leave();
    return result;
}
