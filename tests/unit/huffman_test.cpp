// The Huffman table builder and the decoding walk: results and fitted widths for the sets
// the decoders meet, and, for every set it accepts, an exhaustive check that the walk takes
// each bit pattern (and its complement, as Implode sends it) to the symbol whose canonical
// code (computed by the test) begins it, or to an invalid code when none does.
#include "tests/support/deflatewriter.h"
#include "unzip/huffman.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

uint32_t Reversed(uint32_t code, int length) {
    uint32_t out = 0;
    for (int i = 0; i < length; i++) out |= (code >> i & 1) << (length - 1 - i);
    return out;
}

uint32_t Mask(int bits) {
    return (1u << bits) - 1;
}

// A bit pattern as the walk's reader, counting the bits the walk drops.
struct PatternReader {
    uint32_t Bits;
    int Used = 0;
    uint32_t Peek(uint8_t) const { return Bits; }
    void Drop(uint8_t n) {
        Bits >>= n;
        Used += n;
    }
};

struct Walked {
    const HuffmanEntry* Entry; // none for an invalid code
    int Bits;                  // bits taken by the links and the final entry, with its extra bits
};

// The decoders' walk: bits arrive least significant first. Implode's complemented walk, given
// the inverted pattern, must take the same path.
Walked Walk(const HuffmanEntry* table, int lookupBits, uint32_t bits) {
    PatternReader reader{bits};
    const HuffmanEntry* entry = HuffmanWalk(table, uint32_t(lookupBits), reader);
    PatternReader inverted{~bits};
    EXPECT_EQ(HuffmanWalk<true>(table, uint32_t(lookupBits), inverted), entry);
    EXPECT_EQ(inverted.Used, reader.Used);
    return {entry, reader.Used};
}

// Bases and extras of the test's own: symbol s >= SimpleCount gets Value 1000 + s and Op
// (s % 14) from the low byte of its extra.
struct SymbolInfo {
    std::vector<uint16_t> Bases, Extras;
    explicit SymbolInfo(int simpleCount) {
        for (int s = simpleCount; s < 320; s++) {
            Bases.push_back(uint16_t(1000 + s));
            Extras.push_back(uint16_t(0x0100 | (s % 14)));
        }
    }
};

struct Built {
    // More than any set of this test needs, so that no build here runs out of room.
    std::vector<HuffmanEntry> Storage = std::vector<HuffmanEntry>(1 << 17);
    int32_t Result;
    const HuffmanEntry* Table = nullptr;
    int32_t LookupBits;
};

void Build(Built& built, const std::vector<uint16_t>& lengths, int simpleCount, int lookupBits,
           const SymbolInfo& info) {
    built.LookupBits = lookupBits;
    HuffmanEntry* table = nullptr;
    built.Result = BuildHuffman(lengths.data(), uint16_t(lengths.size()), uint16_t(simpleCount),
                                info.Bases.data(), info.Extras.data(), built.Storage.data(),
                                uint32_t(built.Storage.size()), table, built.LookupBits);
    if (built.Result == 0 || built.Result == 1) built.Table = table;
}

// Every pattern of the longest code's length decodes to the one symbol whose code begins it.
void ExpectDecodesEverything(const HuffmanEntry* table, int32_t lookupBits,
                             const std::vector<uint16_t>& lengths, int simpleCount) {
    std::vector<int> ints(lengths.begin(), lengths.end());
    const PrefixCode code(ints);
    int longest = 0;
    for (int length : ints) longest = std::max(longest, length);
    std::vector<int> owner(size_t(1) << longest, -1);
    for (size_t s = 0; s < ints.size(); s++)
        if (ints[s] != 0)
            for (uint32_t pattern = Reversed(code.Codes[s], ints[s]); pattern < owner.size();
                 pattern += 1u << ints[s])
                owner[pattern] = int(s);
    for (uint32_t pattern = 0; pattern < owner.size(); pattern++) {
        const int symbol = owner[pattern];
        const Walked got = Walk(table, lookupBits, pattern);
        if (symbol < 0) {
            ASSERT_EQ(got.Entry, nullptr) << "pattern " << pattern;
            continue;
        }
        ASSERT_NE(got.Entry, nullptr) << "symbol " << symbol;
        // The walk takes a symbol's extra bits with its code (the test's symbol s has s % 14).
        const int extra = symbol < simpleCount ? 0 : symbol % 14;
        ASSERT_EQ(got.Bits, ints[symbol] + extra) << "symbol " << symbol;
        if (symbol < simpleCount) {
            ASSERT_EQ(got.Entry->Op, symbol < 256 ? OpLiteral : OpEndOfBlock) << symbol;
            ASSERT_EQ(got.Entry->Value, symbol);
        } else {
            ASSERT_EQ(got.Entry->Op, symbol % 14) << symbol;
            ASSERT_EQ(got.Entry->Value, 1000 + symbol);
        }
    }
}

std::vector<uint16_t> Lengths(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<uint16_t> lengths;
    for (auto [count, length] : runs)
        lengths.insert(lengths.end(), size_t(count), uint16_t(length));
    return lengths;
}

// 255 literals of 8 bits, none for 255, end of block in 12 bits and 30 symbols of 13 bits: a
// complete set in which a sub-table below a 9-bit first level holds the end-of-block code.
std::vector<uint16_t> EndCodeOf12Bits() {
    return Lengths({{255, 8}, {1, 0}, {1, 12}, {30, 13}});
}

std::vector<uint16_t> FixedLiteralLengths() {
    return Lengths({{144, 8}, {112, 9}, {24, 7}, {8, 8}});
}

// One code each of 1 to 14 bits and two of 15: the deepest complete set.
std::vector<uint16_t> Staircase() {
    std::vector<uint16_t> lengths;
    for (int length = 1; length <= 15; length++) lengths.push_back(uint16_t(length));
    lengths.push_back(15);
    return lengths;
}

TEST(BuildHuffman, AcceptedSetsDecodeEveryPattern) {
    struct Case {
        const char* What;
        std::vector<uint16_t> Lengths;
        int SimpleCount;
        int AskedBits;
        int32_t Result;
        int32_t FittedBits;
    } cases[] = {
        {"fixed literal/length set", FixedLiteralLengths(), 257, 7, 0, 7},
        {"fixed distances: two spare 5-bit codes", Lengths({{30, 5}}), 0, 5, 1, 5},
        {"a single one-bit code is complete", Lengths({{3, 0}, {1, 1}}), 0, 6, 0, 6},
        {"width asked above the longest code is kept", Lengths({{2, 1}}), 19, 9, 0, 9},
        {"width 9 asked, codes of at most 7 bits", Lengths({{128, 7}}), 257, 9, 0, 9},
        {"width 5 asked, shortest code 6 bits", Lengths({{64, 6}}), 0, 5, 0, 6},
        {"incomplete set with unused symbols", Lengths({{1, 2}, {1, 0}, {1, 2}, {1, 3}}), 0, 2, 1,
         2},
        {"incomplete set, codes of several lengths within the first level",
         Lengths({{1, 1}, {1, 3}, {1, 4}}), 0, 6, 1, 6},
        {"end-of-block code of 12 bits", EndCodeOf12Bits(), 257, 9, 0, 9},
        {"codes of 1 to 15 bits, one level per bit", Staircase(), 8, 1, 0, 1},
        {"codes of 1 to 15 bits, wide first level", Staircase(), 8, 9, 0, 9},
        {"symbols mapped through bases and extras", Lengths({{20, 0}, {16, 4}}), 24, 4, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const SymbolInfo info(c.SimpleCount);
        Built built;
        Build(built, c.Lengths, c.SimpleCount, c.AskedBits, info);
        ASSERT_EQ(built.Result, c.Result);
        ASSERT_EQ(built.LookupBits, c.FittedBits);
        ASSERT_NE(built.Table, nullptr);
        ExpectDecodesEverything(built.Table, built.LookupBits, c.Lengths, c.SimpleCount);
    }
}

TEST(BuildHuffman, TablesHaveTheShapeTheDecodersRelyOn) {
    const SymbolInfo info(257);
    {
        SCOPED_TRACE("fixed literal/length set: 8- and 9-bit codes in sub-tables");
        Built built;
        Build(built, FixedLiteralLengths(), 257, 7, info);
        // The 8-bit codes of literals 0 and 1 are 00110000 and 00110001: their first seven
        // bits link to a one-bit sub-table.
        const HuffmanEntry& link = built.Table[Reversed(0x30, 8) & Mask(7)];
        EXPECT_EQ(link.Op, OpLink | 1);
        EXPECT_EQ(link.Bits, 7);
        EXPECT_GE(link.Value, 1u << 7) << "the sub-table lies after the first level";
        EXPECT_EQ(built.Table[link.Value + 0].Value, 0);
        EXPECT_EQ(built.Table[link.Value + 1].Value, 1);
        EXPECT_EQ(built.Table[link.Value + 1].Bits, 1);
    }
    {
        SCOPED_TRACE("a sub-table is as wide as the longest code of its prefix");
        Built built;
        Build(built, EndCodeOf12Bits(), 257, 9, info);
        // End of block is 1111 1111 0000 (after 255 codes of 8 bits); fourteen 13-bit codes
        // share its first nine bits.
        const HuffmanEntry& link = built.Table[Reversed(0x1FE, 9)];
        EXPECT_EQ(link.Op, OpLink | 4);
        EXPECT_EQ(link.Bits, 9);
        for (uint32_t index : {0u, 8u}) {
            EXPECT_EQ(built.Table[link.Value + index].Op, OpEndOfBlock);
            EXPECT_EQ(built.Table[link.Value + index].Bits, 3);
        }
    }
    {
        SCOPED_TRACE("a single one-bit code: two entries, the second invalid");
        Built built;
        Build(built, Lengths({{1, 1}}), 1, 7, info);
        EXPECT_EQ(built.Table[0].Op, OpLiteral);
        EXPECT_EQ(built.Table[0].Bits, 1);
        EXPECT_EQ(built.Table[1].Op, OpInvalid);
    }
}

TEST(BuildHuffman, RefusedAndEmptySets) {
    const SymbolInfo info(0);
    struct Case {
        const char* What;
        std::vector<uint16_t> Lengths;
        int32_t Result;
        bool TableCleared; // Table set to none and LookupBits to 0; otherwise not written
    } cases[] = {
        {"every length 0", Lengths({{19, 0}}), 0, true},
        {"a length of 17", Lengths({{1, 3}, {1, 17}}), 2, true},
        {"three codes of one bit", Lengths({{3, 1}}), 2, false},
        {"over-subscribed at a longer length", Lengths({{1, 1}, {3, 2}}), 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        HuffmanEntry storage[1 << 7];
        HuffmanEntry untouched{};
        HuffmanEntry* table = &untouched;
        int32_t bits = 7;
        const int32_t result =
            BuildHuffman(c.Lengths.data(), uint16_t(c.Lengths.size()), 0, info.Bases.data(),
                         info.Extras.data(), storage, 1 << 7, table, bits);
        EXPECT_EQ(result, c.Result);
        if (c.TableCleared) {
            EXPECT_EQ(table, nullptr);
            EXPECT_EQ(bits, 0);
        } else {
            EXPECT_EQ(table, &untouched);
        }
    }
}

TEST(BuildHuffman, ASymbolBeyondTheSimpleOnesNeedsBasesAndExtras) {
    const std::vector<uint16_t> lengths = Lengths({{4, 2}});
    HuffmanEntry storage[4];
    HuffmanEntry* table = nullptr;
    int32_t bits = 2;
    // Symbols 2 and 3 stand for themselves only below SimpleCount 2.
    EXPECT_EQ(BuildHuffman(lengths.data(), 4, 2, nullptr, nullptr, storage, 4, table, bits), 2);
    EXPECT_EQ(BuildHuffman(lengths.data(), 4, 4, nullptr, nullptr, storage, 4, table, bits), 0);
    EXPECT_EQ(table, storage);
}

TEST(BuildHuffman, StorageTooSmallForTheTablesGivesThree) {
    // The fixed set under a 7-bit first level: 152 codes of 8 bits share 76 prefixes in
    // two-entry sub-tables, 112 codes of 9 bits 28 prefixes in four-entry ones.
    constexpr uint32_t FixedTablesEntries = (1u << 7) + 76 * 2 + 28 * 4;
    const SymbolInfo info(257);
    const std::vector<uint16_t> lengths = FixedLiteralLengths();
    struct Case {
        const char* What;
        uint32_t Capacity;
    } cases[] = {
        {"no room for the first level", (1u << 7) - 1},
        {"room for the first level only", 1u << 7},
        {"one entry short of the sub-tables", FixedTablesEntries - 1},
    };
    std::vector<HuffmanEntry> storage(1 << 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        HuffmanEntry* table = nullptr;
        int32_t bits = 7;
        EXPECT_EQ(BuildHuffman(lengths.data(), 288, 257, info.Bases.data(), info.Extras.data(),
                               storage.data(), c.Capacity, table, bits),
                  3);
    }
    HuffmanEntry* table = nullptr;
    int32_t bits = 7;
    EXPECT_EQ(BuildHuffman(lengths.data(), 288, 257, info.Bases.data(), info.Extras.data(),
                           storage.data(), FixedTablesEntries, table, bits),
              0);
}

// Random sets of the sizes the decoders build, complete (grown by splitting codes, the
// deepest ones first half of the time) and incomplete (some codes then dropped), deep
// enough to need many sub-tables, and a set whose codes are all long: each fits storage
// sized for its decoder and decodes every pattern.
template <uint16_t Symbols, int32_t Longest, int32_t LookupBits> void ExpectRandomSetsFit() {
    std::mt19937 random(Symbols * 100 + LookupBits);
    for (int round = 0; round < 40; round++) {
        std::vector<int> leaves{0};
        while (int(leaves.size()) < Symbols) {
            std::vector<size_t> splittable;
            for (size_t i = 0; i < leaves.size(); i++)
                if (leaves[i] < Longest) splittable.push_back(i);
            if (splittable.empty()) break;
            size_t pick = splittable[random() % splittable.size()];
            if (round % 2 == 0)
                for (size_t i : splittable)
                    if (leaves[i] > leaves[pick]) pick = i;
            leaves[pick]++;
            leaves.push_back(leaves[pick]);
        }
        const bool incomplete = round % 4 == 3;
        std::vector<uint16_t> lengths;
        for (int length : leaves)
            lengths.push_back(uint16_t(incomplete && random() % 3 == 0 ? 0 : length));
        std::shuffle(lengths.begin(), lengths.end(), random);
        SizedHuffmanTables<Symbols, Longest, LookupBits> tables;
        const int32_t result = tables.Build(lengths.data(), uint16_t(lengths.size()), Symbols,
                                            nullptr, nullptr, LookupBits);
        ASSERT_TRUE(result == 0 || result == 1) << "round " << round << " result " << result;
        ExpectDecodesEverything(tables.Table, tables.LookupBits, lengths, Symbols);
    }
    // Every code as long as the longest: the first level is raised, but no wider than the
    // storage allows for.
    const std::vector<uint16_t> allLong(Symbols, uint16_t(Longest));
    SizedHuffmanTables<Symbols, Longest, LookupBits> tables;
    ASSERT_EQ(tables.Build(allLong.data(), Symbols, Symbols, nullptr, nullptr, LookupBits), 1);
    EXPECT_EQ(tables.LookupBits, MaxRaisedLookupBits);
    ExpectDecodesEverything(tables.Table, tables.LookupBits, allLong, Symbols);
}

TEST(BuildHuffman, TheDecodersStorageHoldsTheirDeepestSets) {
    ExpectRandomSetsFit<288, 15, 10>();
    ExpectRandomSetsFit<32, 15, 8>();
    ExpectRandomSetsFit<256, 16, 9>();
    ExpectRandomSetsFit<64, 16, 7>();
}

} // namespace
