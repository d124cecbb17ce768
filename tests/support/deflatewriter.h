// A deflate writer for tests: crafts raw streams bit by bit, sound or deliberately broken,
// so that a test states the exact blocks, headers and codes it feeds the decoder. Prefix
// codes are the canonical codes of RFC 1951 computed here from their lengths, apart from the
// engine's tables. Each stream comes with the output that a plain LZ77 model expects: a
// history of 32,768 zero bytes before the first byte, copied one byte at a time.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Bits are sent least significant first; prefix codes most significant bit first.
class BitWriter {
  public:
    void Bits(uint32_t value, int count); // count 0 to 32
    void Code(uint32_t code, int length);
    void AlignToByte();
    // The stream so far, its last byte padded with zero bits.
    std::string Bytes() const;

  private:
    std::string Done;
    uint32_t Pending = 0;
    int PendingBits = 0;
};

// A canonical prefix code: Codes[s] has Lengths[s] bits (0: the symbol has no code).
struct PrefixCode {
    std::vector<int> Lengths;
    std::vector<uint32_t> Codes;
    explicit PrefixCode(std::vector<int> lengths);
    void Put(BitWriter& out, int symbol) const;
};

PrefixCode FixedLiteralCode();  // symbols 0 to 287 with the fixed lengths 8, 9, 7, 8
PrefixCode FixedDistanceCode(); // symbols 0 to 31, all 5 bits

// Builds a stream and, beside it, the output the decoder must produce.
class DeflateWriter {
  public:
    BitWriter Out;
    std::string Expected;

    void BlockHeader(bool last, int type);
    // A whole stored block; the header starts wherever the stream stands.
    void Stored(bool last, std::string_view data);
    // A stored block's header with any LEN and NLEN, without data.
    void StoredHeader(bool last, uint16_t length, uint16_t notLength);

    // Dynamic header with the lengths given, each sent as itself (no repeat codes), and the
    // codes they make used for the symbols that follow.
    void DynamicHeader(bool last, const std::vector<int>& literalLengths,
                       const std::vector<int>& distanceLengths);
    // Dynamic header in full: the declared counts, the 19 code-length code lengths (indexed
    // by code-length symbol, all sent), and the code-length symbols, each with its extra
    // value for 16, 17 and 18. The codes for the symbols that follow are left as they were.
    struct LengthSymbol {
        int Symbol;
        int Extra = 0;
    };
    void DynamicHeader(bool last, int literalCount, int distanceCount,
                       const std::vector<int>& codeLengthLengths,
                       const std::vector<LengthSymbol>& symbols);
    void UseCodes(std::vector<int> literalLengths, std::vector<int> distanceLengths);

    // Symbols of the block, with the codes in use (fixed or those of DynamicHeader).
    void Literal(uint8_t byte);
    void Literals(std::string_view bytes);
    // Any length (3 to 258) and distance (1 to 32,768), sent with their extra bits.
    void Match(int length, int distance);
    void EndOfBlock();
    // A raw literal/length or distance symbol with no extra bits (for invalid symbols).
    void LiteralSymbol(int symbol);
    void DistanceSymbol(int symbol);

    void UseFixedCodes();
    std::string Stream() const { return Out.Bytes(); }

  private:
    PrefixCode LiteralCode = FixedLiteralCode();
    PrefixCode DistanceCode = FixedDistanceCode();
};

// Lengths of a complete code over count symbols, shorter codes first.
std::vector<int> CompleteLengths(int count);
// The code-length code that DynamicHeader uses: every one of the 19 symbols has a code.
std::vector<int> AllCodeLengthSymbols();
