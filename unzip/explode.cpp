// Explode: the decoder of method 6 (imploded). The member starts with two or three
// Shannon-Fano trees stored as run-length coded bit lengths (literal when bit 2 of GpFlags is
// set, then length, then distance), followed by literals and (distance, length) matches
// against a 4 KiB or 8 KiB dictionary (bit 1 of GpFlags).
//
// The trees' codes are those of a canonical prefix code with every bit inverted, so the
// tables come from BuildHuffman like Inflate's and are indexed with the complement of
// BitBuf. Every tree must be complete; every symbol has a length of 1 to 16, so no lookup
// asks NeedBits for more than 16 bits. The four decoding loops are one template told apart
// by the variant's literal coding and its number of low distance bits. Output goes to the
// output window; a distance reaching before the first byte reads zero bytes.
#include "unzip/decoders.h"
#include "unzip/huffman.h"
#include "unzip/input.h"
#include "unzip/window.h"
#include "unzip/zipformat.h"

#include <array>

namespace {

constexpr uint16_t TreeSymbols = 64;
constexpr uint16_t LiteralSymbols = 256;
constexpr uint16_t LengthSymbolWithExtra = 63; // its length takes 8 more bits
constexpr int32_t LiteralLookupBits = 9;
constexpr int32_t LengthLookupBits = 7;
// The wider distance table pays for itself only on large members.
constexpr int32_t WideDistanceFrom = 200000;

template <class Rule> constexpr std::array<uint16_t, TreeSymbols> BySymbol(Rule rule) {
    std::array<uint16_t, TreeSymbols> values{};
    for (uint16_t symbol = 0; symbol < TreeSymbols; symbol++) values[symbol] = rule(symbol);
    return values;
}
// Shortest match: 3 with a literal tree, 2 without.
constexpr auto ExplodeLengthBase3 = BySymbol([](uint16_t s) { return uint16_t(s + 3); });
constexpr auto ExplodeLengthBase2 = BySymbol([](uint16_t s) { return uint16_t(s + 2); });
constexpr auto ExplodeLengthExtra =
    BySymbol([](uint16_t s) { return uint16_t(s == LengthSymbolWithExtra ? 8 : 0); });
// A distance code has no bits after it: its low bits come before it.
constexpr auto ExplodeDistanceExtra = BySymbol([](uint16_t) { return uint16_t(0); });
// The distance symbol gives the high bits of distance - 1 above the 7 or 6 low bits.
constexpr auto ExplodeDistanceBase8K = BySymbol([](uint16_t s) { return uint16_t(1 + 128 * s); });
constexpr auto ExplodeDistanceBase4K = BySymbol([](uint16_t s) { return uint16_t(1 + 64 * s); });

struct ExplodeVariant {
    bool LiteralTree;        // literals are coded with a tree, else sent as 8 plain bits
    uint8_t LowDistanceBits; // 7 with the 8 KiB dictionary, 6 with the 4 KiB one
};
constexpr ExplodeVariant Lit8K{true, 7}, Lit4K{true, 6}, NoLit8K{false, 7}, NoLit4K{false, 6};

// Reads the stored bit lengths of one tree of n symbols: a count of run bytes less one, then
// run bytes of (symbols - 1) << 4 | (bit length - 1). Returns 0, or 4 when the runs do not
// give exactly n lengths.
UnzipResult ReadTreeLengths(uint16_t* lengths, uint16_t n) {
    const uint32_t runBytes = ReadByte() + 1u;
    uint32_t filled = 0;
    for (uint32_t r = 0; r < runBytes; r++) {
        const uint8_t run = ReadByte();
        const uint16_t length = (run & 0x0F) + 1;
        const uint32_t symbols = (run >> 4) + 1u;
        if (filled + symbols > n) return ResultBadData;
        for (uint32_t s = 0; s < symbols; s++) lengths[filled++] = length;
    }
    return filled == n ? ResultOk : ResultBadData;
}

// Reads one tree and builds its table; only a complete code is accepted.
bool ReadTree(uint16_t symbols, uint16_t simpleCount, const uint16_t* bases, const uint16_t* extras,
              int32_t lookupBits, HuffmanTables& tree) {
    std::array<uint16_t, LiteralSymbols> lengths;
    if (ReadTreeLengths(lengths.data(), symbols) != ResultOk) return false;
    // An incomplete code is refused like an over-subscribed one.
    return tree.Build(lengths.data(), symbols, simpleCount, bases, extras, lookupBits) == 0;
}

// The decoding loop, on a bit reader of its own: it peeks and drops the same widths as the
// shared reader would, so that the input is refilled at the same codes.
template <ExplodeVariant Variant>
UnzipResult ExplodeCodes(LocalBitReader& reader, const HuffmanTables* literal,
                         const HuffmanTables& length, const HuffmanTables& distance) {
    int32_t remaining = Unzip.UncompressedSize;
    while (remaining > 0 && !Unzip.Aborted && !Unzip.InputEnded) {
        const bool isLiteral = reader.Take(1);
        if (isLiteral) {
            remaining--;
            uint8_t byte;
            if constexpr (Variant.LiteralTree) {
                const HuffmanEntry* entry =
                    HuffmanWalk<true>(literal->Table, uint32_t(literal->LookupBits), reader);
                if (!entry) return ResultBadData;
                byte = uint8_t(entry->Value);
            } else {
                byte = uint8_t(reader.Take(8));
            }
            if (!PutByte(byte)) return ResultWriteFailed;
            continue;
        }
        const auto low = uint16_t(reader.Take(Variant.LowDistanceBits));
        const HuffmanEntry* distanceEntry =
            HuffmanWalk<true>(distance.Table, uint32_t(distance.LookupBits), reader);
        if (!distanceEntry) return ResultBadData;
        const uint32_t distanceBack = low + distanceEntry->Value;
        const HuffmanEntry* lengthEntry =
            HuffmanFind<true>(length.Table, uint32_t(length.LookupBits), reader);
        if (!lengthEntry) return ResultBadData;
        // The code, then its extra bits (Bits counts both).
        reader.Drop(uint8_t(lengthEntry->Bits - lengthEntry->Op));
        const uint32_t count = lengthEntry->Value + reader.Take(lengthEntry->Op);
        remaining -= int32_t(count);
        if (!CopyMatch(distanceBack, count)) return ResultWriteFailed;
    }
    if (Unzip.Aborted) return ResultAborted;
    if (!FinishWindow()) return ResultWriteFailed;
    return Unzip.InputEnded ? ResultReadFailed : ResultOk;
}

template <ExplodeVariant Variant>
UnzipResult ExplodeLoop(const HuffmanTables* literal, const HuffmanTables& length,
                        const HuffmanTables& distance) {
    StartWindow();
    LocalBitReader reader;
    const UnzipResult result = ExplodeCodes<Variant>(reader, literal, length, distance);
    reader.Leave();
    return result;
}

UnzipResult ExplodeLit8K(const HuffmanTables& literal, const HuffmanTables& length,
                         const HuffmanTables& distance) {
    return ExplodeLoop<Lit8K>(&literal, length, distance);
}
UnzipResult ExplodeLit4K(const HuffmanTables& literal, const HuffmanTables& length,
                         const HuffmanTables& distance) {
    return ExplodeLoop<Lit4K>(&literal, length, distance);
}
UnzipResult ExplodeNoLit8K(const HuffmanTables& length, const HuffmanTables& distance) {
    return ExplodeLoop<NoLit8K>(nullptr, length, distance);
}
UnzipResult ExplodeNoLit4K(const HuffmanTables& length, const HuffmanTables& distance) {
    return ExplodeLoop<NoLit4K>(nullptr, length, distance);
}

} // namespace

UnzipResult Explode() {
    // The trees are read a byte at a time and leave the bit reader empty for the codes.
    StartInput();
    const bool literalTree = Unzip.GpFlags & Zip::FlagExplodeLitTree;
    const bool dictionary8K = Unzip.GpFlags & Zip::FlagExplode8K;
    const int32_t distanceLookupBits = Unzip.CompressedSize > WideDistanceFrom ? 8 : 7;
    const uint16_t* distanceBases =
        dictionary8K ? ExplodeDistanceBase8K.data() : ExplodeDistanceBase4K.data();

    // Storage for the worst case of each tree: a literal tree of 256 codes, length and
    // distance trees of 64, none longer than 16 bits.
    SizedHuffmanTables<LiteralSymbols, 16, LiteralLookupBits> literal;
    SizedHuffmanTables<TreeSymbols, 16, LengthLookupBits> length, distance;
    if (literalTree &&
        !ReadTree(LiteralSymbols, LiteralSymbols, nullptr, nullptr, LiteralLookupBits, literal))
        return ResultBadData;
    const uint16_t* lengthBases =
        literalTree ? ExplodeLengthBase3.data() : ExplodeLengthBase2.data();
    if (!ReadTree(TreeSymbols, 0, lengthBases, ExplodeLengthExtra.data(), LengthLookupBits,
                  length) ||
        !ReadTree(TreeSymbols, 0, distanceBases, ExplodeDistanceExtra.data(), distanceLookupBits,
                  distance))
        return ResultBadData;

    if (literalTree)
        return dictionary8K ? ExplodeLit8K(literal, length, distance)
                            : ExplodeLit4K(literal, length, distance);
    return dictionary8K ? ExplodeNoLit8K(length, distance) : ExplodeNoLit4K(length, distance);
}
