// Two-level decoding tables for canonical prefix codes sent least significant bit first
// (Deflate and Implode). A first-level table indexed by LookupBits low bits resolves every
// code of at most that length in one lookup; a longer code continues into the one sub-table
// of its first LookupBits bits, as wide as the longest code that shares them.
//
// All tables of one build live in storage that the caller owns: nothing is allocated, and
// sub-tables are found by their offset from the first-level table, so an entry is 4 bytes.
#pragma once
#include "unzip/input.h"
#include <cstdint>

// An entry's Op: at most one kind flag above a count. A base entry has no flag: Op extra
// bits follow its code and Value is the base. A literal's Value is the symbol; a link's count
// is the width of the sub-table at offset Value from the first-level table; an invalid entry
// stands for a code that no symbol has.
constexpr uint8_t OpCountMask = 0x0F;
constexpr uint8_t OpLiteral = 0x10;
constexpr uint8_t OpEndOfBlock = 0x20;
constexpr uint8_t OpLink = 0x40;
constexpr uint8_t OpInvalid = 0x80;
// The kinds that the first lookup does not finish: the walk goes on or fails.
constexpr uint8_t OpUnresolved = OpLink | OpInvalid;
// Every kind but a base: what a loop that expects a base entry tests first.
constexpr uint8_t OpKinds = OpLiteral | OpEndOfBlock | OpUnresolved;

struct HuffmanEntry {
    uint8_t Op;
    uint8_t Bits;   // bits of its code (or link), and of its extra bits when it has any
    uint16_t Value; // symbol, base, or a link's sub-table offset
};

// A first-level table is as wide as asked, also when every code is shorter (so that a decoder
// may look codes up with a fixed width), and widened to the shortest code's length (so that no
// lookup is wasted on a set whose codes are all long) only up to this width.
constexpr int32_t MaxRaisedLookupBits = 11;

// Results: 0 complete (also an empty set and a single one-bit code), 1 incomplete (usable;
// the spare codes decode as OpInvalid), 2 bad lengths, 3 the tables need more than Capacity
// entries of Storage. After 0 and 1 Table is Storage, or none for an empty set (and for a
// length above 16, result 2); after 2 and 3 it must not be used. Nothing is allocated, so
// there is nothing to release. Storage sized by HuffmanCapacity for the caller's sets never
// gives 3.
int32_t BuildHuffman(const uint16_t* Lengths, uint16_t Count, uint16_t SimpleCount,
                     const uint16_t* Bases, const uint16_t* Extras, HuffmanEntry* Storage,
                     uint32_t Capacity, HuffmanEntry*& Table, int32_t& LookupBits);

// The most entries that the tables of a set of at most `symbols` codes no longer than
// `longest` bits can take, when the caller asks for at least `lookupBits` first-level bits.
//
// With a first-level width W (at least lookupBits, at most MaxRaisedLookupBits unless asked
// wider) and D = longest - W, the first level takes 2^W entries, and each W-bit prefix that
// longer codes share takes a sub-table of 2^d entries, d + W being the longest code under
// it (d <= D). The codes are canonical, so the real codes fill the code space from its start:
// every prefix but the last one they reach is wholly covered by real codes, and covering a
// prefix with one code of d + W bits takes at least d + 1 codes. As 2^d / (d + 1) grows
// with d, such sub-tables hold at most symbols * 2^D / (D + 1) entries together; the last
// prefix adds at most 2^D. The bound is the largest over the widths that the build may pick.
constexpr uint32_t HuffmanCapacity(uint32_t symbols, int32_t longest, int32_t lookupBits) {
    uint32_t most = 0;
    const int32_t widest = lookupBits > MaxRaisedLookupBits ? lookupBits : MaxRaisedLookupBits;
    for (int32_t width = lookupBits; width <= widest && width <= longest; width++) {
        const int32_t d = longest - width;
        const uint32_t subTables = d > 0 ? symbols * (1u << d) / uint32_t(d + 1) + (1u << d) : 0;
        const uint32_t entries = (1u << width) + subTables;
        if (entries > most) most = entries;
    }
    return most > 0 ? most : 1u << lookupBits;
}

// The table of one build and its first-level width, as the decoders look codes up.
struct HuffmanTables {
    const HuffmanEntry* Table = nullptr; // none for an empty set
    int32_t LookupBits = 0;
    HuffmanTables(const HuffmanTables&) = delete;
    HuffmanTables& operator=(const HuffmanTables&) = delete;
    // BuildHuffman into this object's storage, asked for lookupBits; Table is kept for
    // results 0 and 1, also when the caller then refuses an incomplete code.
    int32_t Build(const uint16_t* Lengths, uint16_t Count, uint16_t SimpleCount,
                  const uint16_t* Bases, const uint16_t* Extras, int32_t lookupBits);

  protected:
    HuffmanTables(HuffmanEntry* storage, uint32_t storageSize)
        : Storage(storage), StorageSize(storageSize) {}
    ~HuffmanTables() = default;

  private:
    HuffmanEntry* const Storage;
    const uint32_t StorageSize;
};

// Tables with storage for the worst case of sets of at most Symbols codes of at most Longest
// bits, asked for at least MinLookupBits first-level bits. The storage is left unset: a
// build writes every entry that a lookup can reach.
template <uint16_t Symbols, int32_t Longest, int32_t MinLookupBits>
struct SizedHuffmanTables : HuffmanTables {
    static constexpr uint32_t Size = HuffmanCapacity(Symbols, Longest, MinLookupBits);
    SizedHuffmanTables() : HuffmanTables(Entries, Size) {}

  private:
    HuffmanEntry Entries[Size];
};

// The shared bit reader as the walk's source of bits: each peek first loads what it needs.
struct SharedBitReader {
    static uint32_t Peek(uint8_t n) {
        NeedBits(n);
        return Unzip.BitBuf;
    }
    static void Drop(uint8_t n) { DumpBits(n); }
};

// The index that the low n bits of a Reader's buffer give, complemented for Implode.
template <bool Complemented, class Reader>
[[gnu::always_inline]] inline uint32_t HuffmanIndex(Reader& reader, uint32_t n) {
    const uint32_t bits = uint32_t(reader.Peek(uint8_t(n)));
    return (Complemented ? ~bits : bits) & MaskBits[n];
}

// The decoding walk from a first-level entry already looked up: through a link, to the final
// entry, whose bits are left for the caller to drop (with its extra bits, which Bits counts).
// Returns none for an invalid code. A Reader gives Peek(n), the bit buffer with at least n
// bits loaded, and Drop(n). Implode sends its codes with every bit inverted, so its trees are
// indexed with the complement. Always inlined: it is the inner step of every decoding loop,
// and out of line it costs a call per symbol.
template <bool Complemented = false, class Reader = SharedBitReader>
[[gnu::always_inline]] inline const HuffmanEntry*
HuffmanFindFrom(const HuffmanEntry* table, const HuffmanEntry* entry, Reader& reader) {
    while (entry->Op & OpUnresolved) {
        if (entry->Op & OpInvalid) return nullptr;
        reader.Drop(entry->Bits);
        const uint32_t n = entry->Op & OpCountMask;
        entry = &table[entry->Value + HuffmanIndex<Complemented>(reader, n)];
    }
    return entry;
}

// The whole walk: from the first-level entry that the low width bits pick.
template <bool Complemented = false, class Reader = SharedBitReader>
[[gnu::always_inline]] inline const HuffmanEntry* HuffmanFind(const HuffmanEntry* table,
                                                              uint32_t width, Reader& reader) {
    return HuffmanFindFrom<Complemented>(table, &table[HuffmanIndex<Complemented>(reader, width)],
                                         reader);
}

// The whole walk, the final entry's bits dropped too: for a set without extra bits (an
// entry's Bits counts its extra bits, which are then dropped unread).
template <bool Complemented = false, class Reader = SharedBitReader>
[[gnu::always_inline]] inline const HuffmanEntry* HuffmanWalk(const HuffmanEntry* table,
                                                              uint32_t width, Reader& reader) {
    const HuffmanEntry* entry = HuffmanFind<Complemented>(table, width, reader);
    if (entry != nullptr) reader.Drop(entry->Bits);
    return entry;
}

// After HuffmanFind on the shared bit reader: drops the entry's code and takes its extra bits
// (Bits counts both), returning their value.
inline uint32_t TakeExtraBits(const HuffmanEntry* entry) {
    DumpBits(uint8_t(entry->Bits - entry->Op));
    return TakeBits(entry->Op);
}
