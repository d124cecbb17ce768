// Builds the two-level decoding tables of a canonical prefix code from its code lengths, in
// storage that the caller owns.
//
// Before any table is made the lengths are checked: none above 16, and no length
// over-subscribed. Codes are generated shortest first and, within a length, in symbol order;
// a table index is the code bit-reversed, as the bits arrive. The spare codes of an
// incomplete set come after every real code, so they are never generated: the tables of such
// a set start out invalid, and a prefix that only spare codes share gets no sub-table.
#include "unzip/huffman.h"
#include <array>
#include <cstring>

namespace {

constexpr int MaxCodeLength = 16;
constexpr int MaxSymbols = 288;

constexpr std::array<uint8_t, 256> ReversedBytes = [] {
    std::array<uint8_t, 256> reversed{};
    for (int b = 0; b < 256; b++)
        for (int i = 0; i < 8; i++) reversed[b] |= uint8_t((b >> i & 1) << (7 - i));
    return reversed;
}();

// The low `length` bits of code in the opposite order.
uint32_t Reversed(uint32_t code, int length) {
    const uint32_t all16 = uint32_t(ReversedBytes[code & 0xFF]) << 8 | ReversedBytes[code >> 8];
    return all16 >> (MaxCodeLength - length);
}

void FillInvalid(HuffmanEntry* table, uint32_t size) {
    for (uint32_t i = 0; i < size; i++) table[i] = HuffmanEntry{OpInvalid, 0, 0};
}

// Stores entry at every index of a table of 2^width entries whose low `bits` bits are index.
void Replicate(HuffmanEntry* table, uint32_t width, uint32_t index, uint32_t bits,
               HuffmanEntry entry) {
    for (uint32_t i = index; i < (1u << width); i += 1u << bits) table[i] = entry;
}

// Widens the first `filled` entries of a table to `size` (both powers of two) by copying them
// over the entries after them, doubling: an index's low bits keep their entry.
void Widen(HuffmanEntry* table, uint32_t& filled, uint32_t size) {
    for (; filled < size; filled *= 2) std::memcpy(table + filled, table, filled * sizeof *table);
}

} // namespace

int32_t BuildHuffman(const uint16_t* Lengths, uint16_t Count, uint16_t SimpleCount,
                     const uint16_t* Bases, const uint16_t* Extras, HuffmanEntry* Storage,
                     uint32_t Capacity, HuffmanEntry*& Table, int32_t& LookupBits) {
    // No caller passes more symbols than a literal/length set has; refuse rather than
    // overrun the symbol list below.
    if (Count > MaxSymbols) {
        Table = nullptr;
        LookupBits = 0;
        return 2;
    }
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
    if (LookupBits < shortest)
        LookupBits = shortest <= MaxRaisedLookupBits    ? shortest
                     : LookupBits > MaxRaisedLookupBits ? LookupBits
                                                        : MaxRaisedLookupBits;
    const uint32_t width = uint32_t(LookupBits);

    // Codes still free at each length; what is left at the longest length are the spare
    // codes. They count as codes of that length when a sub-table's width is chosen.
    int32_t spare = 1 << shortest;
    for (int length = shortest; length < longest; length++) {
        spare -= codesOfLength[length];
        if (spare < 0) return 2;
        spare *= 2;
    }
    spare -= codesOfLength[longest];
    if (spare < 0) return 2;

    // Symbols in order of code length, then of symbol.
    int32_t first[MaxCodeLength + 2] = {};
    for (int length = 1; length <= longest; length++)
        first[length + 1] = first[length] + codesOfLength[length];
    int32_t offset[MaxCodeLength + 1];
    for (int length = 1; length <= longest; length++) offset[length] = first[length];
    uint16_t symbols[MaxSymbols];
    for (int s = 0; s < Count; s++)
        if (Lengths[s] != 0) symbols[offset[Lengths[s]]++] = uint16_t(s);
    codesOfLength[longest] += spare;

    if ((1u << width) > Capacity) return 3;
    HuffmanEntry* const table = Storage;
    uint32_t used = 1u << width;
    // The first level is filled as wide as the codes reached so far, and widened by doubling
    // as the length grows: a code then takes one store instead of one per index it spans.
    uint32_t filled = 1u << (uint32_t(shortest) < width ? uint32_t(shortest) : width);
    if (spare != 0) FillInvalid(table, filled);

    uint32_t code = 0; // the next canonical code, most significant bit first
    int length = shortest;
    uint32_t openPrefix = ~0u; // the first-level index of the open sub-table
    HuffmanEntry* subTable = nullptr;
    uint32_t subWidth = 0;
    const int32_t symbolCount = Count - codesOfLength[0];
    for (int32_t next = 0; next < symbolCount; next++, code++) {
        const uint16_t s = symbols[next];
        while (first[length + 1] <= next) {
            length++;
            code <<= 1;
            Widen(table, filled, 1u << (uint32_t(length) < width ? uint32_t(length) : width));
        }
        HuffmanEntry entry;
        if (s < SimpleCount) {
            entry.Op = s < 256 ? OpLiteral : OpEndOfBlock;
            entry.Value = s;
        } else if (Bases == nullptr || Extras == nullptr) {
            return 2;
        } else {
            entry.Op = uint8_t(Extras[s - SimpleCount]);
            entry.Value = Bases[s - SimpleCount];
        }
        // An entry with extra bits counts them in Bits too: a decoder that holds the bits
        // takes the code and its extra bits with one shift.
        const uint32_t extra = entry.Op & OpKinds ? 0 : entry.Op;
        const uint32_t index = Reversed(code, length);
        if (uint32_t(length) <= width) {
            entry.Bits = uint8_t(uint32_t(length) + extra);
            table[index] = entry;
            continue;
        }

        const uint32_t rest = uint32_t(length) - width;
        const uint32_t prefix = index & ((1u << width) - 1);
        if (prefix != openPrefix) {
            // The prefix's room, counted in codes of this length from this one on, is filled
            // by the codes left of this length and then of longer ones (the spare codes
            // included); the sub-table reaches the length that fills it.
            int32_t room = int32_t((1u << rest) - (code & ((1u << rest) - 1)));
            room -= first[length + 1] - next + (length == longest ? spare : 0);
            int reach = length;
            while (room > 0) {
                reach++;
                room = room * 2 - codesOfLength[reach];
            }
            subWidth = uint32_t(reach) - width;
            // A link's offset is 16 bits wide.
            if (used + (1u << subWidth) > Capacity || used > 0xFFFF) return 3;
            subTable = table + used;
            if (spare != 0) FillInvalid(subTable, 1u << subWidth);
            table[prefix] =
                HuffmanEntry{uint8_t(OpLink | subWidth), uint8_t(width), uint16_t(used)};
            used += 1u << subWidth;
            openPrefix = prefix;
        }
        entry.Bits = uint8_t(rest + extra);
        Replicate(subTable, subWidth, index >> width, rest, entry);
    }
    Widen(table, filled, 1u << width);
    Table = table;
    return spare != 0 && longest != 1 ? 1 : 0;
}

int32_t HuffmanTables::Build(const uint16_t* Lengths, uint16_t Count, uint16_t SimpleCount,
                             const uint16_t* Bases, const uint16_t* Extras, int32_t lookupBits) {
    HuffmanEntry* built = nullptr;
    LookupBits = lookupBits;
    const int32_t result = BuildHuffman(Lengths, Count, SimpleCount, Bases, Extras, Storage,
                                        StorageSize, built, LookupBits);
    Table = result == 0 || result == 1 ? built : nullptr;
    return result;
}
