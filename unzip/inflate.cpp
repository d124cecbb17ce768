// Inflate: decodes a deflate stream (RFC 1951) into the output window, block by block.
//
// Every bit comes through the shared bit reader and every byte goes to the output window
// (window.h). A distance is not checked against the output so far: one that reaches before
// the member's first byte reads zero bytes. Tables are built per block, in storage that the
// block holds: nothing is allocated.
//
// Beside the exact paths, which take one byte at a time through NeedBits, two fast paths do
// the same work while no refill of the input can happen: a stored run is copied straight
// from InBuf, and symbols are decoded with a 64-bit bit buffer in a register. Both leave
// the reader in a state that the exact path could have left (see DecodeFast).
#include "unzip/decoders.h"
#include "unzip/huffman.h"
#include "unzip/window.h"
#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr uint32_t MaxMatch = 258;

// Literal/length symbols 257 to 287, indexed by symbol - 257. Lengths 3 to 10 take no extra
// bits, then each group of four symbols one bit more; 285 stands for 258 alone, and 286 and
// 287 are invalid.
constexpr std::array<uint16_t, 31> LengthExtra = [] {
    std::array<uint16_t, 31> extra{};
    for (int i = 0; i < 28; i++) extra[i] = uint16_t(i < 8 ? 0 : (i - 4) / 4);
    extra[28] = 0;
    extra[29] = extra[30] = OpInvalid;
    return extra;
}();
constexpr std::array<uint16_t, 31> LengthBase = [] {
    std::array<uint16_t, 31> base{};
    base[0] = 3;
    for (int i = 0; i < 27; i++) base[i + 1] = uint16_t(base[i] + (1 << LengthExtra[i]));
    base[28] = MaxMatch;
    return base;
}();

// Distance symbols 0 to 31. Distances 1 to 4 take no extra bits, then each pair of symbols
// one bit more. A dynamic block may give lengths to symbols 30 and 31, which stand for no
// distance: their entries mark them invalid, like literal/length symbols 286 and 287.
constexpr std::array<uint16_t, 32> DistanceExtra = [] {
    std::array<uint16_t, 32> extra{};
    for (int d = 0; d < 30; d++) extra[d] = uint16_t(d < 4 ? 0 : (d - 2) / 2);
    extra[30] = extra[31] = OpInvalid;
    return extra;
}();
constexpr std::array<uint16_t, 32> DistanceBase = [] {
    std::array<uint16_t, 32> base{};
    base[0] = 1;
    for (int d = 0; d < 29; d++) base[d + 1] = uint16_t(base[d] + (1 << DistanceExtra[d]));
    return base;
}();

constexpr uint8_t CodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                         11, 4,  12, 3, 13, 2, 14, 1, 15};
// First-level widths of a block's tables. Ten bits resolve nearly every literal and length
// code in one lookup; eleven measured worse, as the wider table costs more to fill per block
// than it saves. Eight distance bits took slightly fewer instructions and branch misses than
// six; the fixed block's codes (at most 9 and 5 bits) need no second level with these. The
// tables are built this wide even when every code is shorter, and the fast loop takes these
// widths as constants.
constexpr int8_t LiteralLookupBits = 10;
constexpr int8_t DistanceLookupBits = 8;

// An empty set has no table. Decoding looks codes up here instead: a table of width 0 whose
// one entry is invalid, so a code met in an empty set gives ResultBadData.
constexpr HuffmanEntry EmptySet{OpInvalid, 0, 0};

// The tables of a block: storage for the worst case of each set, no code above 15 bits.
using CodeLengthTables = SizedHuffmanTables<19, 7, 7>;
using LiteralTables = SizedHuffmanTables<288, 15, LiteralLookupBits>;
using DistanceTables = SizedHuffmanTables<32, 15, DistanceLookupBits>;

// The table and width that decoding looks codes up in; an empty set's is EmptySet.
const HuffmanEntry* Lookup(const HuffmanTables& code) {
    return code.Table ? code.Table : &EmptySet;
}
int32_t Width(const HuffmanTables& code) {
    return code.Table ? code.LookupBits : 0;
}

// Bytes that DecodeFast needs in InBuf before each symbol: one 8-byte load, which supplies
// the 48 bits that the longest symbol (15 + 5 + 15 + 13 bits) can take.
constexpr int32_t FastInputBytes = 8;

uint64_t Load64(const uint8_t* bytes) {
    static_assert(std::endian::native == std::endian::little, "bits are loaded little-endian");
    uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Room that DecodeFast keeps before the block's end for each step: a longest match and its
// copy's overrun, which is more than the literals of one refill.
constexpr uint32_t FastRoom = MaxMatch + CopyOverrun;

// Literals that a step takes from one refill. A step starts with 56 bits at least; its first
// code takes 15 at most, and each further literal, resolved by the first level, at most
// LiteralLookupBits: after three of them, 11 bits remain for the next lookup.
constexpr uint32_t LiteralsPerStep = 4;
static_assert(56 - 15 - (LiteralsPerStep - 1) * LiteralLookupBits >= LiteralLookupBits);

enum class FastStop { Room, EndOfBlock, BadCode };

// The value of an entry's extra bits, from the bits that held its code at their start.
uint32_t ExtraBits(uint64_t bits, const HuffmanEntry* entry) {
    return uint32_t(bits >> (entry->Bits - entry->Op)) & MaskBits[entry->Op];
}

// Decodes symbols while at least FastInputBytes bytes are left in InBuf and the next symbol
// surely fits before the logical block's end, so no symbol can refill the input (which is
// where Aborted and InputEnded change) or fill the block. The bits are held in a 64-bit local
// buffer; bits above its count are either zero or the stream's next bits, so reloading ORs equal
// values. On leaving, whole bytes that were loaded but not used go back to InBuf (as far as
// they came from it during this call): the reader then holds the same unread bit sequence as
// the exact path, only split differently between BitBuf and InBuf, which neither a later
// refill (it comes when that sequence runs out) nor the data descriptor (read from the next
// byte boundary) can tell apart. The tables are looked up with the block's usual widths as
// constants, which leaves their masks out of the registers. Kept out of line: inlined beside
// the exact path, its values no longer fit in the registers.
[[gnu::noinline]] FastStop DecodeFast(const HuffmanEntry* literals, const HuffmanEntry* distances) {
    const uint8_t* const start = Unzip.InBuf + Unzip.InPos;
    const uint8_t* in = start;
    // The last place where a step may start, FastInputBytes before the data's end.
    const uint8_t* const lastStart = Unzip.InBuf + Unzip.InLast + 1 - FastInputBytes;
    uint64_t bits = Unzip.BitBuf;
    uint32_t count = Unzip.BitCount;
    uint8_t* out = Unzip.Window + Unzip.WindowPos;
    uint8_t* const blockEnd = Unzip.Window + Unzip.WindowMark;
    uint8_t* const outLimit = blockEnd - FastRoom;
    constexpr uint64_t literalMask = MaskBits[LiteralLookupBits];
    constexpr uint64_t distanceMask = MaskBits[DistanceLookupBits];
    LoadedBits reader{bits, count};

    // Tops the buffer up to 56 bits at least with whole bytes. Each step ends with one
    // refill; the next symbol's first-level entry is looked up before it where the bits held
    // suffice, so that the lookup need not wait for the refill's load.
    const auto refill = [&] {
        bits |= Load64(in) << count;
        in += (63 - count) >> 3;
        count |= 56;
    };
    // Looks the next code up in the first level: true for a literal that it resolves.
    const HuffmanEntry* next = nullptr;
    const auto lookUp = [&] {
        next = &literals[bits & literalMask];
        return (next->Op & OpLiteral) != 0;
    };
    // Takes a literal's code and writes its byte.
    const auto put = [&](const HuffmanEntry* literal) {
        reader.Drop(literal->Bits);
        *out++ = uint8_t(literal->Value);
    };
    // Drops an entry's code and its extra bits at once, and returns the bits as they were,
    // from which ExtraBits reads the extra bits.
    const auto take = [&](const HuffmanEntry* taken) {
        const uint64_t held = bits;
        reader.Drop(taken->Bits);
        return held;
    };

    // Gives back the whole bytes loaded but not used, and leaves the reader and the window
    // as the exact path would find them.
    const auto leave = [&](FastStop stop) {
        const uint32_t unused = count >> 3;
        const uint32_t loaded = uint32_t(in - start);
        const uint32_t back = unused < loaded ? unused : loaded;
        in -= back;
        count -= back * 8;
        Unzip.BitBuf = uint32_t(bits & ((uint64_t(1) << count) - 1));
        Unzip.BitCount = uint8_t(count);
        Unzip.InPos = int16_t(in - Unzip.InBuf);
        Unzip.WindowPos = uint32_t(out - Unzip.Window);
        return stop;
    };

    refill();
    lookUp();

    // Whether the next step may run: it needs FastInputBytes in InBuf (it takes at most 7 of
    // them in its one refill), and room for its output before the block's end. Before
    // outLimit every step fits; closer to the block's end, steps go on while the next symbol
    // surely fits: a literal run, or a match whose longest length ends before the block does.
    const auto mayStep = [&] {
        if (in > lastStart) return false;
        if (out < outLimit) return true;
        const uint32_t room = uint32_t(blockEnd - out);
        if (next->Op & OpLiteral) return room > LiteralsPerStep;
        if (!(next->Op & OpKinds)) return next->Value + MaskBits[next->Op] < room;
        return (next->Op & OpEndOfBlock) != 0;
    };

    while (mayStep()) {
        const HuffmanEntry* entry = next;
        if (entry->Op & OpLiteral) {
            put(entry);
            // Three more literals at most come from the same refill (see LiteralsPerStep),
            // written out as nested tests: as a loop, the compiler keeps a counter and
            // decodes slower. The entry that ends them stays valid across the refill, which
            // leaves the bits it was looked up by.
            if (lookUp()) {
                put(next);
                if (lookUp()) {
                    put(next);
                    if (lookUp()) {
                        put(next);
                        lookUp();
                    }
                }
            }
            refill();
            continue;
        }
        if (entry->Op & OpKinds) {
            // A link, the end of the block or an invalid code.
            entry = HuffmanFindFrom(literals, entry, reader);
            if (entry == nullptr) return leave(FastStop::BadCode);
            if (entry->Op & OpEndOfBlock) {
                reader.Drop(entry->Bits);
                return leave(FastStop::EndOfBlock);
            }
            if (entry->Op & OpLiteral) {
                put(entry);
                refill();
                lookUp();
                continue;
            }
        }
        const uint64_t held = take(entry);
        const uint32_t length = entry->Value + ExtraBits(held, entry);

        entry = HuffmanFindFrom(distances, &distances[bits & distanceMask], reader);
        if (entry == nullptr) return leave(FastStop::BadCode);
        const uint32_t distance = entry->Value + ExtraBits(take(entry), entry);

        // The next entry is looked up before the refill, from the bits left, so that the
        // lookup need not wait for the refill's load. The refill before this match filled
        // all 64 bits with the stream's next bits, and a match takes 48 at most: the lookup's
        // bits are there even where the count says fewer, and the refill ORs equal values.
        lookUp();
        refill();
        CopyWithin(out, distance, length);
        out += length;
    }
    return leave(FastStop::Room);
}

bool FastPathFits() {
    // DecodeFast's first refill may take 7 bytes before its first check: with these, its
    // first step runs unless the next symbol may not fit.
    return Unzip.InLast + 1 - Unzip.InPos >= FastInputBytes + 7 && WindowRoom() > LiteralsPerStep;
}

UnzipResult InflateCodes(const HuffmanEntry* literals, const HuffmanEntry* distances,
                         int32_t literalBits, int32_t distanceBits) {
    while (!Unzip.Aborted && !Unzip.InputEnded) {
        // Tables of other widths (an empty set, a set of long codes only) go the exact way.
        if (Unzip.InflateFastPaths && literalBits == LiteralLookupBits &&
            distanceBits == DistanceLookupBits && FastPathFits()) {
            switch (DecodeFast(literals, distances)) {
            // The fast loop stopped before a symbol that it could not take: the exact path
            // takes it, so that every call makes progress.
            case FastStop::Room: break;
            case FastStop::EndOfBlock: return ResultOk;
            case FastStop::BadCode: return ResultBadData;
            }
        }

        SharedBitReader reader;
        const HuffmanEntry* entry = HuffmanFind(literals, literalBits, reader);
        if (entry == nullptr) return ResultBadData;
        if (entry->Op & OpLiteral) {
            DumpBits(entry->Bits);
            if (!PutByte(uint8_t(entry->Value))) return ResultWriteFailed;
            continue;
        }
        if (entry->Op & OpEndOfBlock) {
            DumpBits(entry->Bits);
            return ResultOk;
        }

        const uint32_t length = uint16_t(entry->Value + TakeExtraBits(entry));

        entry = HuffmanFind(distances, distanceBits, reader);
        if (entry == nullptr) return ResultBadData;
        const uint32_t distance = entry->Value + TakeExtraBits(entry);
        if (!CopyMatch(distance, length)) return ResultWriteFailed;
    }
    return Unzip.Aborted ? ResultAborted : ResultReadFailed;
}

UnzipResult InflateStored() {
    DumpBits(Unzip.BitCount & 7);
    uint32_t length = TakeBits(16);
    NeedBits(16);
    if (length != (~Unzip.BitBuf & 0xFFFF)) return ResultBadData;
    DumpBits(16);

    while (length > 0 && !Unzip.Aborted && !Unzip.InputEnded) {
        // With no bits held, the exact path would take the next bytes of InBuf one by one
        // and leave BitBuf and BitCount at 0; a run of them that needs no refill is copied
        // at once.
        const int32_t buffered = Unzip.InLast + 1 - Unzip.InPos;
        if (Unzip.InflateFastPaths && Unzip.BitCount == 0 && buffered > 0) {
            const uint32_t run = length < uint32_t(buffered) ? length : uint32_t(buffered);
            const uint8_t* from = Unzip.InBuf + Unzip.InPos;
            Unzip.InPos = int16_t(Unzip.InPos + run);
            length -= run;
            if (!PutBytes(from, run)) return ResultWriteFailed;
            continue;
        }
        length--;
        if (!PutByte(uint8_t(TakeBits(8)))) return ResultWriteFailed;
    }
    if (Unzip.Aborted) return ResultAborted;
    if (Unzip.InputEnded) return ResultReadFailed;
    return ResultOk;
}

UnzipResult InflateFixed() {
    uint16_t lengths[288];
    for (int s = 0; s < 288; s++) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    LiteralTables literals;
    // The fixed set is complete and its storage holds the worst case: the build gives 0.
    literals.Build(lengths, 288, 257, LengthBase.data(), LengthExtra.data(), LiteralLookupBits);

    for (int s = 0; s < 30; s++) lengths[s] = 5;
    DistanceTables distances;
    // Two spare codes: 1, an incomplete set, which decodes them as invalid.
    distances.Build(lengths, 30, 0, DistanceBase.data(), DistanceExtra.data(), DistanceLookupBits);

    return InflateCodes(Lookup(literals), Lookup(distances), Width(literals), Width(distances));
}

UnzipResult InflateDynamic() {
    const uint16_t literalCount = uint16_t(TakeBits(5) + 257);
    const uint16_t distanceCount = uint16_t(TakeBits(5) + 1);
    const int lengthCodeCount = int(TakeBits(4)) + 4;

    uint16_t lengths[320] = {};
    for (int j = 0; j < lengthCodeCount; j++) lengths[CodeLengthOrder[j]] = uint16_t(TakeBits(3));

    {
        CodeLengthTables lengthCode;
        // An incomplete code-length code is refused; one whose only code has one bit counts
        // as complete, and its spare code is refused when met below.
        if (lengthCode.Build(lengths, 19, 19, nullptr, nullptr, 7) != 0) return ResultBadData;
        const HuffmanEntry* table = Lookup(lengthCode);
        const int32_t width = Width(lengthCode);

        const int total = literalCount + distanceCount;
        int i = 0;
        uint16_t previous = 0;
        while (i < total) {
            // No code-length code is longer than 7 bits, so the walk stays at the first level.
            SharedBitReader reader;
            const HuffmanEntry* entry = HuffmanWalk(table, width, reader);
            if (entry == nullptr) return ResultBadData;
            const uint16_t symbol = entry->Value;
            if (symbol < 16) {
                lengths[i++] = symbol;
                previous = symbol;
                continue;
            }
            int repeat;
            uint16_t value = 0;
            if (symbol == 16) {
                repeat = int(TakeBits(2)) + 3;
                value = previous;
            } else if (symbol == 17) {
                repeat = int(TakeBits(3)) + 3;
            } else {
                repeat = int(TakeBits(7)) + 11;
            }
            if (i + repeat > total) return ResultBadData;
            while (repeat-- > 0) lengths[i++] = value;
            previous = value;
        }
    }

    LiteralTables literals;
    // An incomplete literal/length code is refused, except one whose only code has one bit.
    if (literals.Build(lengths, literalCount, 257, LengthBase.data(), LengthExtra.data(),
                       LiteralLookupBits) != 0)
        return ResultBadData;
    DistanceTables distances;
    // An incomplete distance code is used; its spare codes decode as invalid.
    const int32_t built =
        distances.Build(lengths + literalCount, distanceCount, 0, DistanceBase.data(),
                        DistanceExtra.data(), DistanceLookupBits);
    if (built != 0 && built != 1) return ResultBadData;

    return InflateCodes(Lookup(literals), Lookup(distances), Width(literals), Width(distances));
}

UnzipResult InflateBlock(int32_t& Last) {
    Last = int32_t(TakeBits(1));
    const uint32_t type = TakeBits(2);
    switch (type) {
    case 0: return InflateStored();
    case 1: return InflateFixed();
    case 2: return InflateDynamic();
    default: return ResultBadData;
    }
}

} // namespace

UnzipResult Inflate() {
    return InflatePaths(true);
}

UnzipResult InflatePaths(bool fastPaths) {
    Unzip.InflateFastPaths = fastPaths;
    StartInput();
    StartWindow();
    int32_t last = 0;
    do {
        const UnzipResult result = InflateBlock(last);
        if (result != ResultOk) return result;
    } while (last == 0);
    return FinishWindow() ? ResultOk : ResultWriteFailed;
}
