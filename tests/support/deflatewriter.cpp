/*
 * Builds raw deflate streams one bit at a time and keeps the plain output beside them. Block
 * headers, literals and matches all end in BitWriter::Bits, prefix codes passing through
 * PrefixCode::Put first. Stored, Literal and Match also append to Expected, while headers and bare
 * symbols leave it alone. The two codes in use start as the fixed ones and stay until UseCodes or
 * UseFixedCodes replaces them; BlockHeader does not switch them, so a fixed block after a dynamic
 * one needs UseFixedCodes first.
 */
#include "tests/support/deflatewriter.h"
#include <stdexcept>

namespace {

// RFC 1951, section 3.2.5, written out as the document lists them.
constexpr int LengthBases[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LengthExtraBits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int DistanceBases[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int DistanceExtraBits[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int CodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                     11, 4,  12, 3, 13, 2, 14, 1, 15};

} // namespace

void BitWriter::Bits(uint32_t value, int count) {
    for (int i = 0; i < count; i++) {
        Pending |= ((value >> i) & 1) << PendingBits;
        if (++PendingBits == 8) {
            Done += char(Pending);
            Pending = 0;
            PendingBits = 0;
        }
    }
}

void BitWriter::Code(uint32_t code, int length) {
    // Bits sends the lowest bit first, so the code goes out one bit per call from its top: code
    // 110 leaves as 1, 1, 0.
    for (int i = length - 1; i >= 0; i--) Bits(code >> i & 1, 1);
}

void BitWriter::AlignToByte() {
    if (PendingBits > 0) Bits(0, 8 - PendingBits);
}

// The padding exists only in the returned copy; the pending bits stay, so writing can go on
// afterwards.
std::string BitWriter::Bytes() const {
    return PendingBits > 0 ? Done + char(Pending) : Done;
}

PrefixCode::PrefixCode(std::vector<int> lengths) : Lengths(std::move(lengths)) {
    // RFC 1951, section 3.2.2.
    int count[17] = {};
    for (int length : Lengths) count[length]++;
    // Symbols without a code must not shift the first code. Lengths {2, 1, 3, 3} then give 10, 0,
    // 110, 111.
    count[0] = 0;
    uint32_t next[17] = {};
    uint32_t code = 0;
    for (int bits = 1; bits <= 16; bits++) {
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    Codes.resize(Lengths.size());
    for (size_t s = 0; s < Lengths.size(); s++)
        if (Lengths[s] != 0) Codes[s] = next[Lengths[s]]++;
}

void PrefixCode::Put(BitWriter& out, int symbol) const {
    // The cast turns a negative symbol into a huge one, so one comparison rejects both ends. The
    // check comes before any bit of the symbol is written.
    if (size_t(symbol) >= Lengths.size() || Lengths[symbol] == 0)
        throw std::logic_error("symbol without a code");
    out.Code(Codes[symbol], Lengths[symbol]);
}

PrefixCode FixedLiteralCode() {
    std::vector<int> lengths(288);
    for (int s = 0; s < 288; s++) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    return PrefixCode(lengths);
}

PrefixCode FixedDistanceCode() {
    return PrefixCode(std::vector<int>(32, 5));
}

std::vector<int> CompleteLengths(int count) {
    if (count == 1) return {1};
    int depth = 0;
    while ((1 << depth) < count) depth++;
    // Each symbol moved up one level fills one spare leaf. For count 5 the depth is 3 and 8 - 5 =
    // 3 symbols get 2 bits: {2, 2, 2, 3, 3}.
    const int shorter = (1 << depth) - count;
    std::vector<int> lengths(count, depth);
    for (int s = 0; s < shorter; s++) lengths[s] = depth - 1;
    return lengths;
}

std::vector<int> AllCodeLengthSymbols() {
    std::vector<int> lengths(19, 4);
    for (int s = 13; s < 19; s++) lengths[s] = 5; // 13 codes of 4 bits and 6 of 5: complete
    return lengths;
}

void DeflateWriter::BlockHeader(bool last, int type) {
    Out.Bits(last ? 1 : 0, 1);
    Out.Bits(uint32_t(type), 2);
}

void DeflateWriter::StoredHeader(bool last, uint16_t length, uint16_t notLength) {
    BlockHeader(last, 0);
    Out.AlignToByte();
    Out.Bits(length, 16);
    Out.Bits(notLength, 16);
}

void DeflateWriter::Stored(bool last, std::string_view data) {
    // The length field has 16 bits, so data may hold at most 65,535 bytes.
    StoredHeader(last, uint16_t(data.size()), uint16_t(~data.size()));
    for (unsigned char byte : data) Out.Bits(byte, 8);
    Expected += data;
}

void DeflateWriter::DynamicHeader(bool last, int literalCount, int distanceCount,
                                  const std::vector<int>& codeLengthLengths,
                                  const std::vector<LengthSymbol>& symbols) {
    BlockHeader(last, 2);
    Out.Bits(uint32_t(literalCount - 257), 5);
    Out.Bits(uint32_t(distanceCount - 1), 5);
    Out.Bits(19 - 4, 4);
    for (int symbol : CodeLengthOrder) Out.Bits(uint32_t(codeLengthLengths[symbol]), 3);
    const PrefixCode lengthCode(codeLengthLengths);
    for (const LengthSymbol& s : symbols) {
        lengthCode.Put(Out, s.Symbol);
        // Extra is the raw field, not the repeat count: 0 after symbol 16 means three repeats.
        if (s.Symbol == 16) Out.Bits(uint32_t(s.Extra), 2);
        if (s.Symbol == 17) Out.Bits(uint32_t(s.Extra), 3);
        if (s.Symbol == 18) Out.Bits(uint32_t(s.Extra), 7);
    }
}

void DeflateWriter::DynamicHeader(bool last, const std::vector<int>& literalLengths,
                                  const std::vector<int>& distanceLengths) {
    std::vector<LengthSymbol> symbols;
    // Each length doubles as its own symbol, which holds for 0 to 15 only; 16 to 18 are repeat
    // codes.
    for (int length : literalLengths) symbols.push_back({length});
    for (int length : distanceLengths) symbols.push_back({length});
    DynamicHeader(last, int(literalLengths.size()), int(distanceLengths.size()),
                  AllCodeLengthSymbols(), symbols);
    UseCodes(literalLengths, distanceLengths);
}

void DeflateWriter::UseCodes(std::vector<int> literalLengths, std::vector<int> distanceLengths) {
    LiteralCode = PrefixCode(std::move(literalLengths));
    DistanceCode = PrefixCode(std::move(distanceLengths));
}

void DeflateWriter::UseFixedCodes() {
    LiteralCode = FixedLiteralCode();
    DistanceCode = FixedDistanceCode();
}

void DeflateWriter::Literal(uint8_t byte) {
    LiteralCode.Put(Out, byte);
    Expected += char(byte);
}

void DeflateWriter::Literals(std::string_view bytes) {
    for (unsigned char byte : bytes) Literal(byte);
}

void DeflateWriter::Match(int length, int distance) {
    // Searching down from the top gives length 258 its own symbol 285 rather than 284 with extra
    // bits. Length 20 stops at base 19: symbol 269, then 1 in 2 extra bits. Distance 100 likewise
    // stops at base 97: symbol 13, then 3 in 5 bits.
    int l = 28;
    while (LengthBases[l] > length) l--;
    LiteralCode.Put(Out, 257 + l);
    Out.Bits(uint32_t(length - LengthBases[l]), LengthExtraBits[l]);
    int d = 29;
    while (DistanceBases[d] > distance) d--;
    DistanceCode.Put(Out, d);
    Out.Bits(uint32_t(distance - DistanceBases[d]), DistanceExtraBits[d]);

    // The model: 32,768 zero bytes of history, copied byte by byte.
    for (int i = 0; i < length; i++) {
        // Expected grows with each turn, so a match may read bytes it has just written: after
        // "ab", length 4 at distance 2 adds "abab". A negative position lies before the output and
        // reads as zero.
        const long from = long(Expected.size()) - distance;
        Expected += from < 0 ? '\0' : Expected[size_t(from)];
    }
}

void DeflateWriter::EndOfBlock() {
    LiteralCode.Put(Out, 256);
}
void DeflateWriter::LiteralSymbol(int symbol) {
    LiteralCode.Put(Out, symbol);
}
void DeflateWriter::DistanceSymbol(int symbol) {
    DistanceCode.Put(Out, symbol);
}
