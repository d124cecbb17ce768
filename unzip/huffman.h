// Multi-level decoding tables for canonical prefix codes sent least significant bit first
// (Deflate and Implode). A first-level table indexed by LookupBits low bits resolves every
// code of at most that length in one lookup; longer codes continue into sub-tables.
#pragma once
#include <cstdint>

struct HuffmanEntry {
    // 16 literal (Value is the symbol); 15 end of block; 99 invalid code; 17 to 32 link to
    // the sub-table at Link, indexed by Op - 16 bits; otherwise Op extra bits follow and
    // Value is the base.
    uint8_t Op;
    uint8_t Bits;       // bits to drop when this entry is taken
    uint16_t Value;     // symbol or base; in a table header, the number of entries
    HuffmanEntry* Link; // sub-table of a link; in a table header, the next table of the chain
};

constexpr uint8_t OpLiteral = 16;
constexpr uint8_t OpEndOfBlock = 15;
constexpr uint8_t OpInvalid = 99;

// Results: 0 complete, 1 incomplete (usable; spare codes are OpInvalid), 2 bad lengths,
// 3 no memory. After 0 and 1 the caller owns Table (may be none) and frees it.
int32_t BuildHuffman(const uint16_t* Lengths, uint16_t Count, uint16_t SimpleCount,
                     const uint16_t* Bases, const uint16_t* Extras, HuffmanEntry*& Table,
                     int32_t& LookupBits);

// Releases every table of the chain that begins at table.
void FreeHuffman(HuffmanEntry* table);

// The tables of one build with their first-level width, released together by their owner.
struct HuffmanTables {
    HuffmanEntry* Table = nullptr; // none for an empty set, or when the build kept nothing
    int32_t LookupBits = 0;
    HuffmanTables() = default;
    HuffmanTables(const HuffmanTables&) = delete;
    HuffmanTables& operator=(const HuffmanTables&) = delete;
    ~HuffmanTables() { FreeHuffman(Table); }
    // BuildHuffman asked for lookupBits; the chain is kept when the build leaves one to free
    // (results 0 and 1), also when the caller then refuses an incomplete code.
    int32_t Build(const uint16_t* Lengths, uint16_t Count, uint16_t SimpleCount,
                  const uint16_t* Bases, const uint16_t* Extras, int32_t lookupBits);
};
