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
#include <cstring>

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

// The trees of one member; literal is none without a literal tree.
struct ExplodeTrees {
    const HuffmanTables* Literal;
    const HuffmanTables& Length;
    const HuffmanTables& Distance;
};

// One symbol: a literal byte, or a match (Length not 0).
struct ExplodeSymbol {
    uint8_t Byte;
    uint32_t Distance;
    uint32_t Length;
};

// Decodes one symbol through a Reader (see HuffmanFindFrom), which it asks for the same
// widths as the shared reader would be asked. False for an invalid code. Inlined where the
// variant is a constant, it decodes that variant alone.
template <class Reader>
[[gnu::always_inline]] inline bool DecodeSymbol(Reader& reader, const ExplodeTrees& trees,
                                                ExplodeVariant variant, ExplodeSymbol& symbol) {
    symbol.Length = 0;
    if (reader.Take(1)) {
        if (variant.LiteralTree) {
            const HuffmanEntry* entry = HuffmanWalk<true>(
                trees.Literal->Table, uint32_t(trees.Literal->LookupBits), reader);
            if (!entry) return false;
            symbol.Byte = uint8_t(entry->Value);
        } else {
            symbol.Byte = uint8_t(reader.Take(8));
        }
        return true;
    }
    const uint32_t low = reader.Take(variant.LowDistanceBits);
    const HuffmanEntry* distance =
        HuffmanWalk<true>(trees.Distance.Table, uint32_t(trees.Distance.LookupBits), reader);
    if (!distance) return false;
    symbol.Distance = low + distance->Value;
    const HuffmanEntry* length =
        HuffmanFind<true>(trees.Length.Table, uint32_t(trees.Length.LookupBits), reader);
    if (!length) return false;
    // The code, then its extra bits (Bits counts both).
    reader.Drop(uint8_t(length->Bits - length->Op));
    symbol.Length = length->Value + reader.Take(length->Op);
    return true;
}

// The most bits one symbol takes: a flag, 7 low distance bits, a distance code and a length
// code of up to 16 bits each, and 8 extra bits; a lookup asks for no more than that ahead of
// what the symbol takes. A full load of the reader holds 56.
constexpr uint32_t MaxSymbolBits = 1 + 7 + 16 + 16 + 8;
static_assert(MaxSymbolBits <= 56);
// The longest match (63 + 3, and 255 more from the extra bits) and its copy's overrun: with
// more room than this before the block's end, no symbol fills the block.
constexpr uint32_t FastRoom = 63 + 3 + 255 + CopyOverrun;

// Decodes symbols while InBuf holds a full load of the reader and the window more than
// FastRoom, so that no symbol refills the input (where Aborted and InputEnded change) or
// fills the block: every bit a symbol asks for is loaded before it, and its output is
// written without a check. Stops when a symbol is invalid (false) or before one that might
// not fit.
template <bool LiteralTree>
bool DecodeFast(LocalBitReader& reader, const ExplodeTrees& trees, uint8_t lowDistanceBits,
                int32_t& remaining) {
    // The reader's state in locals, which the compiler keeps in registers (the output's byte
    // stores could reach the reader's own), written back on leaving.
    uint64_t bits = reader.Bits;
    uint32_t count = reader.Count;
    const uint8_t* in = Unzip.InBuf + Unzip.InPos;
    const uint8_t* const lastLoad = Unzip.InBuf + Unzip.InLast + 1 - int32_t(sizeof bits);
    LoadedBits loaded{bits, count};
    uint8_t* out = Unzip.Window + Unzip.WindowPos;
    uint8_t* const outLimit = Unzip.Window + Unzip.WindowMark - FastRoom;
    bool valid = true;
    while (remaining > 0 && out < outLimit && in <= lastLoad) {
        // The reader's full load (LocalBitReader::LoadFull).
        uint64_t bytes;
        std::memcpy(&bytes, in, sizeof bytes);
        bits |= bytes << count;
        in += (63 - count) >> 3;
        count |= 56;
        ExplodeSymbol symbol{};
        if (!DecodeSymbol(loaded, trees, {LiteralTree, lowDistanceBits}, symbol)) {
            valid = false;
            break;
        }
        if (symbol.Length == 0) {
            remaining--;
            *out++ = symbol.Byte;
            continue;
        }
        remaining -= int32_t(symbol.Length);
        CopyWithin(out, symbol.Distance, symbol.Length);
        out += symbol.Length;
    }
    reader.Bits = bits;
    reader.Count = count;
    Unzip.InPos = int16_t(in - Unzip.InBuf);
    Unzip.WindowPos = uint32_t(out - Unzip.Window);
    return valid;
}

// The fast loop with or without the literal tree.
using FastLoop = bool (*)(LocalBitReader&, const ExplodeTrees&, uint8_t, int32_t&);

// The decoding loop, on a bit reader of its own: it asks for the same widths as the shared
// reader would be asked, so that the input is refilled at the same codes. Symbols go through
// the variant's fast loop wherever it can take them; the rest, a few near each block's end
// and the input's, are decoded here for every variant alike, which keeps the code short.
UnzipResult ExplodeCodes(LocalBitReader& reader, const ExplodeTrees& trees, ExplodeVariant variant,
                         FastLoop fast) {
    int32_t remaining = Unzip.UncompressedSize;
    while (remaining > 0 && !Unzip.Aborted && !Unzip.InputEnded) {
        if (!fast(reader, trees, variant.LowDistanceBits, remaining)) return ResultBadData;
        if (remaining <= 0) break;
        ExplodeSymbol symbol{};
        if (!DecodeSymbol(reader, trees, variant, symbol)) return ResultBadData;
        if (symbol.Length == 0) {
            remaining--;
            if (!PutByte(symbol.Byte)) return ResultWriteFailed;
            continue;
        }
        remaining -= int32_t(symbol.Length);
        if (!CopyMatch(symbol.Distance, symbol.Length)) return ResultWriteFailed;
    }
    if (Unzip.Aborted) return ResultAborted;
    if (!FinishWindow()) return ResultWriteFailed;
    return Unzip.InputEnded ? ResultReadFailed : ResultOk;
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

    const ExplodeVariant variant =
        literalTree ? (dictionary8K ? Lit8K : Lit4K) : (dictionary8K ? NoLit8K : NoLit4K);
    const FastLoop fast = literalTree ? DecodeFast<true> : DecodeFast<false>;
    StartWindow();
    LocalBitReader reader;
    const UnzipResult result =
        ExplodeCodes(reader, {literalTree ? &literal : nullptr, length, distance}, variant, fast);
    reader.Leave();
    return result;
}
