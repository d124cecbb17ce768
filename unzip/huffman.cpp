// Builds the multi-level decoding tables of a canonical prefix code from its code lengths,
// and releases them.
//
// Codes are generated shortest first and, within a length, in symbol order, held
// bit-reversed so that a table index is simply the low bits of the bit buffer. Before any
// table is made the lengths are checked: none above 16, and no length over-subscribed. The
// spare codes of an incomplete set are generated like real ones (counted at the longest
// length) and decode as OpInvalid, so every index of every table holds a defined entry.
// Each table is one zeroed block whose header entry, just in front of index 0, links the
// next table allocated; the caller's first-level table therefore owns the whole chain.
#include "unzip/huffman.h"
#include <new>

namespace {

constexpr int MaxCodeLength = 16;
constexpr int MaxSymbols = 288;

HuffmanEntry* AllocateTable(uint32_t size) {
    HuffmanEntry* block = new (std::nothrow) HuffmanEntry[size + 1]();
    if (block == nullptr) return nullptr;
    // A first-level table of 2^16 entries (only an incomplete set of 16-bit codes makes one)
    // records 0 here: the count is informative and nothing relies on it.
    block[0].Value = uint16_t(size);
    return block + 1;
}

HuffmanEntry& Header(HuffmanEntry* table) {
    return table[-1];
}

} // namespace

void FreeHuffman(HuffmanEntry* table) {
    while (table != nullptr) {
        HuffmanEntry* next = Header(table).Link;
        delete[](table - 1);
        table = next;
    }
}

int32_t BuildHuffman(const uint16_t* Lengths, uint16_t Count, uint16_t SimpleCount,
                     const uint16_t* Bases, const uint16_t* Extras, HuffmanEntry*& Table,
                     int32_t& LookupBits) {
    // No caller passes more symbols than a literal/length set has; refuse rather than
    // overrun the symbol list below.
    if (Count > MaxSymbols) {
        Table = nullptr;
        LookupBits = 0;
        return 2;
    }
    // In a literal/length set no sub-table reaches past the end-of-block code's length, so
    // that beyond the first level the last code of a block asks for no bits after its own.
    const int endCodeLength = Count > 256 ? Lengths[256] : MaxCodeLength;

    int32_t codesOfLength[MaxCodeLength + 1] = {};
    for (int s = 0; s < Count; s++) {
        if (Lengths[s] > MaxCodeLength) {
            Table = nullptr;
            LookupBits = 0;
            return 2;
        }
        codesOfLength[Lengths[s]]++;
    }
    if (codesOfLength[0] == Count) {
        Table = nullptr;
        LookupBits = 0;
        return 0;
    }

    int shortest = 1;
    while (codesOfLength[shortest] == 0) shortest++;
    int longest = MaxCodeLength;
    while (codesOfLength[longest] == 0) longest--;
    if (LookupBits < shortest) LookupBits = shortest;
    if (LookupBits > longest) LookupBits = longest;

    // Codes still free at each length; what is left at the longest length are the spare
    // codes, generated as invalid entries.
    int32_t spare = 1 << shortest;
    for (int length = shortest; length < longest; length++) {
        spare -= codesOfLength[length];
        if (spare < 0) return 2;
        spare *= 2;
    }
    spare -= codesOfLength[longest];
    if (spare < 0) return 2;
    codesOfLength[longest] += spare;

    // Symbols in order of code length, then of symbol.
    int32_t offset[MaxCodeLength + 1] = {};
    for (int length = 1; length < longest; length++)
        offset[length + 1] = offset[length] + codesOfLength[length];
    uint16_t symbols[MaxSymbols];
    for (int s = 0; s < Count; s++)
        if (Lengths[s] != 0) symbols[offset[Lengths[s]]++] = uint16_t(s);
    const int symbolCount = Count - codesOfLength[0];

    // Per open table level: its index width, the code prefix it serves, and the table.
    int levelBits[MaxCodeLength] = {};
    uint32_t levelPrefix[MaxCodeLength] = {};
    HuffmanEntry* levelTable[MaxCodeLength] = {};
    int level = -1;
    int usedBits = 0; // bits resolved by the tables above the current level
    HuffmanEntry* lastTable = nullptr;
    uint32_t code = 0; // the next code, bit-reversed
    int next = 0;      // next symbol of symbols[] to place

    auto release = [&] {
        FreeHuffman(Table);
        Table = nullptr;
    };

    for (int length = shortest; length <= longest; length++) {
        for (int32_t left = codesOfLength[length]; left > 0; left--) {
            while (length > usedBits + (level < 0 ? 0 : levelBits[level])) {
                usedBits += level < 0 ? 0 : levelBits[level];
                level++;
                const int limit = longest - usedBits < LookupBits ? longest - usedBits : LookupBits;
                // Widen the table while the codes of the next lengths cannot fill the room
                // that a narrower one would leave.
                int width = length - usedBits;
                uint32_t room = 1u << width;
                if (room > uint32_t(left) && width < limit) {
                    room -= uint32_t(left);
                    int longer = length;
                    while (++width < limit) {
                        room <<= 1;
                        longer++;
                        if (uint32_t(codesOfLength[longer]) >= room) break;
                        room -= uint32_t(codesOfLength[longer]);
                    }
                }
                if (usedBits + width > endCodeLength && usedBits < endCodeLength)
                    width = endCodeLength - usedBits;
                if (usedBits == 0) width = LookupBits;

                HuffmanEntry* table = AllocateTable(1u << width);
                if (table == nullptr) {
                    release();
                    return 3;
                }
                if (lastTable == nullptr)
                    Table = table;
                else
                    Header(lastTable).Link = table;
                lastTable = table;
                levelBits[level] = width;
                levelTable[level] = table;
                if (level > 0) {
                    // The index takes the parent's width of bits just below usedBits, so
                    // it always lies inside the parent table.
                    levelPrefix[level] = code;
                    const int parentBits = levelBits[level - 1];
                    HuffmanEntry& link = levelTable[level - 1][(code & ((1u << usedBits) - 1)) >>
                                                               (usedBits - parentBits)];
                    link.Op = uint8_t(16 + width);
                    link.Bits = uint8_t(parentBits);
                    link.Link = table;
                }
            }

            HuffmanEntry entry{};
            entry.Bits = uint8_t(length - usedBits);
            if (next >= symbolCount) {
                entry.Op = OpInvalid;
            } else {
                const uint16_t s = symbols[next++];
                if (s < SimpleCount) {
                    entry.Op = s < 256 ? OpLiteral : OpEndOfBlock;
                    entry.Value = s;
                } else if (Bases == nullptr || Extras == nullptr) {
                    release();
                    return 2;
                } else {
                    entry.Op = uint8_t(Extras[s - SimpleCount]);
                    entry.Value = Bases[s - SimpleCount];
                }
            }

            const uint32_t size = 1u << levelBits[level];
            for (uint32_t index = code >> usedBits; index < size;
                 index += 1u << (length - usedBits))
                levelTable[level][index] = entry;

            uint32_t bit = 1u << (length - 1);
            while (code & bit) {
                code ^= bit;
                bit >>= 1;
            }
            code ^= bit;

            while ((code & ((1u << usedBits) - 1)) != levelPrefix[level]) {
                level--;
                usedBits -= levelBits[level];
            }
        }
    }
    return spare != 0 && longest != 1 ? 1 : 0;
}

int32_t HuffmanTables::Build(const uint16_t* Lengths, uint16_t Count, uint16_t SimpleCount,
                             const uint16_t* Bases, const uint16_t* Extras, int32_t lookupBits) {
    HuffmanEntry* built = nullptr;
    LookupBits = lookupBits;
    const int32_t result =
        BuildHuffman(Lengths, Count, SimpleCount, Bases, Extras, built, LookupBits);
    if (result == 0 || result == 1) Table = built;
    return result;
}
