// Explode through ExtractMember: the four variants round-tripped through the tests' imploder,
// crafted streams for the trees' encoding, the longest lengths and distances and the bytes
// before the start, and refused or cut-short members.
#include "tests/support/imploder.h"
#include "tests/support/legacymember.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace std::string_literals;

// The method number the ZIP header gives an imploded member; the variant is told apart by the
// flags, not by the method.
constexpr uint16_t Imploded = 6;

// The order is relied on: later tests pick variants by index, so 0 must stay the literal tree with
// 8 KiB, 1 the literal tree with 4 KiB, 2 no literal tree with 8 KiB and 3 neither.
const ImplodeOptions Variants[] = {
    {true, true, 0}, {true, false, 0}, {false, true, 0}, {false, false, 0}};

std::string VariantName(const ImplodeOptions& v) {
    return std::string(v.LiteralTree ? "literal tree" : "no literal tree") +
           (v.Dictionary8K ? ", 8 KiB" : ", 4 KiB");
}

// The variant reaches the decoder only through the flags, so they must match the way the stream
// was packed. A test that needs another flag has to add it with OR, since assigning would wipe out
// the variant.
ZipMember ImplodedMember(const ImplodeOptions& variant, const std::string& packed,
                         const std::string& content) {
    ZipMember member = PackedMember("i", Imploded, packed, content);
    member.Flags = ImplodeFlags(variant);
    return member;
}

// Equal lengths make a complete code just when the number of symbols is 2 to the power of the
// length: 64 symbols of 6 bits or 256 of 8. The bad trees below break this on purpose, as 64
// symbols of 7 bits fill only half the code space.
std::vector<uint8_t> Flat(size_t symbols, uint8_t length) {
    return std::vector<uint8_t>(symbols, length);
}

// A crafted member: the trees, then literals and matches coded with them.
class Stream {
  public:
    // The trees are written at once, so a Stream with nothing added is already a valid empty
    // member. A literal tree is built for each variant, but is stored and used only where the
    // variant has one.
    Stream(const ImplodeOptions& variant, std::vector<uint8_t> distanceLengths = Flat(64, 6),
           std::vector<uint8_t> literalLengths = Flat(256, 8))
        : Variant(variant), LiteralTree(std::move(literalLengths)), LengthTree(Flat(64, 6)),
          DistanceTree(std::move(distanceLengths)) {
        // The decoder expects this order: literal tree if there is one, then lengths, then
        // distances.
        if (Variant.LiteralTree) LiteralTree.Store(Out);
        LengthTree.Store(Out);
        DistanceTree.Store(Out);
    }
    // A 1 bit announces a literal. The byte follows as a tree code, or as 8 plain bits where the
    // variant has no literal tree.
    Stream& Literal(uint8_t byte) {
        Out.Put(1, 1);
        if (Variant.LiteralTree)
            LiteralTree.Send(Out, byte);
        else
            Out.Put(byte, 8);
        return *this;
    }
    Stream& Literals(const std::string& bytes) {
        for (char c : bytes) Literal(uint8_t(c));
        return *this;
    }
    // A 0 bit announces a match. Distance minus 1 is split into plain low bits and a coded upper
    // part: for 8,192 with 8 KiB, 8,191 gives low bits 127 and symbol 63. The low bits must go out
    // before the symbol. The length must not be below the shortest one, 3 with a literal tree and
    // 2 without, because the subtraction is unsigned and would wrap.
    Stream& Match(uint32_t distance, uint32_t length) {
        const unsigned lowBits = Variant.Dictionary8K ? 7 : 6;
        const uint32_t shortest = Variant.LiteralTree ? 3 : 2;
        Out.Put(0, 1);
        Out.Put(distance - 1, lowBits);
        DistanceTree.Send(Out, (distance - 1) >> lowBits);
        const uint32_t symbol = std::min(length - shortest, 63u);
        LengthTree.Send(Out, symbol);
        // Symbol 63 is an escape with an extra byte, which is needed even when it is 0. With a
        // literal tree, length 321 leaves 318: symbol 63, then 255, the most the byte can hold.
        // Length 66 gives symbol 63 and an extra 0.
        if (symbol == 63) Out.Put(length - shortest - 63, 8);
        return *this;
    }
    std::string Data() const { return Out.Data(); }

  private:
    ImplodeOptions Variant;
    ImplodeTree LiteralTree, LengthTree, DistanceTree;
    BitWriter Out;
};

TEST(Explode, EveryVariantRoundTripsThroughTheImploder) {
    Sandbox box;
    struct Case {
        const char* What;
        std::string Content;
    } cases[] = {
        {"one byte", "x"},
        {"a few bytes", "abracadabra abracadabra"},
        {"one window", MixedBytes(32768, 2)},
        {"one byte past the window", MixedBytes(32769, 3)},
        {"a run: matches of the longest length", std::string(100000, 'a')},
        {"mixed", MixedBytes(300000, 4)},
    };
    for (const ImplodeOptions& variant : Variants) {
        for (const Case& c : cases) {
            const std::string packed = Implode(c.Content, variant);
            const Extracted got = ExtractOne(box, ImplodedMember(variant, packed, c.Content));
            EXPECT_EQ(got.Result, ResultOk) << c.What << ", " << VariantName(variant);
            EXPECT_TRUE(got.Output == c.Content) << c.What << ", " << VariantName(variant);
        }
    }
}

TEST(Explode, SeveralMegabytesAndMatchesIntoTheZerosBeforeTheStart) {
    Sandbox box;
    const std::string large = MixedBytes(3 << 20, 5);
    const std::string small = MixedBytes(50000, 6);
    // Taken by value, so that setting the zero prefix below leaves the shared table as it was for
    // the other tests.
    for (ImplodeOptions variant : Variants) {
        const Extracted got =
            ExtractOne(box, ImplodedMember(variant, Implode(large, variant), large));
        EXPECT_EQ(got.Result, ResultOk) << VariantName(variant);
        EXPECT_TRUE(got.Output == large) << VariantName(variant);

        // The prefix is as long as the variant's dictionary, which is the furthest back a match
        // can be coded.
        variant.ZeroPrefix = variant.Dictionary8K ? 8192 : 4096;
        const Extracted zeros =
            ExtractOne(box, ImplodedMember(variant, Implode(small, variant), small));
        EXPECT_EQ(zeros.Result, ResultOk) << VariantName(variant) << ", zero prefix";
        EXPECT_TRUE(zeros.Output == small) << VariantName(variant) << ", zero prefix";
    }
}

TEST(Explode, CraftedStreams) {
    Sandbox box;
    const ImplodeOptions lit8K = Variants[0], lit4K = Variants[1], noLit8K = Variants[2],
                         noLit4K = Variants[3];
    // Lengths 9, 7, 9, 8, ...: no two neighbours alike, so 256 run bytes and a count byte of
    // 255; 64 codes of 7 bits, 64 of 8 and 128 of 9 make a complete code.
    std::vector<uint8_t> alternating;
    // The code is complete because the shares add up to one: 64/128 + 64/256 + 128/512 = 1/2 + 1/4
    // + 1/4.
    for (int i = 0; i < 64; i++) alternating.insert(alternating.end(), {9, 7, 9, 8});
    std::string distinct; // 8,192 literal bytes
    // As 7 is odd, each block of 256 holds every byte value once, and each block is shifted by one
    // against the block before. A match copying from 256 bytes too near or too far therefore gives
    // different bytes.
    for (int i = 0; i < 8192; i++) distinct += char(i * 7 + i / 256);

    // The expected contents are worked out by hand, without the imploder. After "AB", a match at
    // distance 4 starts two bytes before the output: it reads two zeros, then A and B, then the
    // two zeros it has just written, which makes 6 bytes.
    struct Case {
        const char* What;
        ImplodeOptions Variant;
        std::string Packed, Content;
    } cases[] = {
        {"a count byte of 255 announces 256 run bytes", lit8K,
         Stream(lit8K, Flat(64, 6), alternating).Literals("runs").Data(), "runs"},
        {"length symbol 63 and 255: 321 bytes with a literal tree", lit8K,
         Stream(lit8K).Literal('a').Match(1, 321).Data(), std::string(322, 'a')},
        {"length symbol 63 and 255: 320 bytes without", noLit4K,
         Stream(noLit4K).Literal('a').Match(1, 320).Data(), std::string(321, 'a')},
        {"distance symbol 63 with low bits 127 reaches 8,192 back", noLit8K,
         Stream(noLit8K).Literals(distinct).Match(8192, 5).Data(),
         distinct + distinct.substr(0, 5)},
        {"distance symbol 63 with low bits 63 reaches 4,096 back", lit4K,
         Stream(lit4K).Literals(distinct.substr(0, 4096)).Match(4096, 5).Data(),
         distinct.substr(0, 4096) + distinct.substr(0, 5)},
        {"a match reaching before the start reads zeros first", lit8K,
         Stream(lit8K).Literals("AB").Match(4, 6).Data(), "AB\0\0AB\0\0"s},
        {"the same without a literal tree", noLit4K,
         Stream(noLit4K).Literals("AB").Match(4, 6).Data(), "AB\0\0AB\0\0"s},
        {"a match shorter than its distance repeats the bytes just written", noLit8K,
         Stream(noLit8K).Literals("xyz").Match(2, 7).Data(), "xyzyzyzyzy"},
    };
    for (const Case& c : cases) {
        const Extracted got = ExtractOne(box, ImplodedMember(c.Variant, c.Packed, c.Content));
        EXPECT_EQ(got.Result, ResultOk) << c.What;
        EXPECT_TRUE(got.Output == c.Content) << c.What;
    }
}

TEST(Explode, ALastMatchPastTheDeclaredSizeFailsTheMember) {
    Sandbox box;
    const ImplodeOptions variant = Variants[2];
    ZipMember member = ImplodedMember(variant, Stream(variant).Literal('m').Match(1, 10).Data(),
                                      std::string(11, 'm'));
    // Changed after the member is built, so the data and CRC still belong to all 11 bytes. The
    // match starts at byte 1, inside the declared 5, and ends at 11, so the limit is crossed
    // within one match and not between two.
    member.UncompressedSize = 5;
    const Extracted got = ExtractOne(box, member);
    EXPECT_EQ(got.Result, ResultBadData);
    EXPECT_FALSE(got.Exists);
}

TEST(Explode, AnEmptyMemberStillReadsItsTrees) {
    Sandbox box;
    for (const ImplodeOptions& variant : Variants) {
        const Extracted got = ExtractOne(box, ImplodedMember(variant, Stream(variant).Data(), ""));
        EXPECT_EQ(got.Result, ResultOk) << VariantName(variant);
        EXPECT_EQ(got.Output, "") << VariantName(variant);
        // Trees cut short are refused even so.
        const Extracted bad = ExtractOne(box, ImplodedMember(variant, "\x05", ""));
        // The single byte 5 announces 6 run bytes, just as 255 announces 256, and none follow.
        EXPECT_EQ(bad.Result, ResultBadData) << VariantName(variant);
    }
}

TEST(Explode, TheDistanceLookupWidensAbove200000CompressedBytes) {
    Sandbox box;
    // A distance code of 1 to 12 bits, so that the first-level table of 7 or 8 bits needs
    // sub-tables of different widths.
    std::vector<uint8_t> deep = {1, 2, 3, 4, 5, 6};
    // Lengths 1 to 6 use 63/64 of the code space. Six codes of 11 bits and 52 of 12 fill the last
    // 1/64 exactly: 12/4096 + 52/4096 = 64/4096. That makes 64 symbols and a complete code;
    // changing one length alone would get the tree refused.
    deep.insert(deep.end(), 6, 11);
    deep.insert(deep.end(), 52, 12);
    const ImplodeOptions variant = Variants[0];
    Stream stream(variant, deep);
    std::string content = "deep codes: ";
    stream.Literals(content);
    // With 7 low bits these distances reach short and long codes: 1 and 5 use symbol 0 (1 bit),
    // 129 symbol 1 (2 bits), 1000 and 1400 symbols 7 and 10 (11 bits), 7000 and 8192 symbols 54
    // and 63 (12 bits).
    for (uint32_t distance : {1u, 129u, 1000u, 1400u, 8192u, 5u, 7000u}) {
        stream.Match(distance, 4);
        // Appends byte by byte, so that a match can read what it has just written, and takes zeros
        // while the distance reaches before the start.
        for (int i = 0; i < 4; i++)
            content += distance <= content.size() ? content[content.size() - distance] : '\0';
    }
    for (size_t compressedSize : {200000u, 200001u}) {
        std::string packed = stream.Data();
        // The filler raises the compressed size to either side of the threshold without changing
        // the content: decoding ends once the declared bytes are made.
        packed.resize(compressedSize, '\x55');
        const Extracted got = ExtractOne(box, ImplodedMember(variant, packed, content));
        EXPECT_EQ(got.Result, ResultOk) << compressedSize;
        EXPECT_EQ(got.Output, content) << compressedSize;
    }
}

TEST(Explode, BadTreesAreRefused) {
    Sandbox box;
    const ImplodeOptions variant = Variants[0];
    std::vector<uint8_t> overSubscribed = Flat(64, 6);
    // One code of 5 bits and 63 of 6 need 2/64 + 63/64 = 65/64 of the code space, one code too
    // many.
    overSubscribed[0] = 5;
    struct Case {
        const char* What;
        std::vector<uint8_t> Literal, Length, Distance;
    } cases[] = {
        {"a length tree of 63 symbols", Flat(256, 8), Flat(63, 6), Flat(64, 6)},
        {"a distance tree of 65 symbols", Flat(256, 8), Flat(64, 6), Flat(65, 6)},
        {"a literal tree of 255 symbols", Flat(255, 8), Flat(64, 6), Flat(64, 6)},
        {"an over-subscribed length tree", Flat(256, 8), overSubscribed, Flat(64, 6)},
        {"an incomplete distance tree", Flat(256, 8), Flat(64, 6), Flat(64, 7)},
        {"an incomplete literal tree", Flat(256, 9), Flat(64, 6), Flat(64, 6)},
    };
    for (const Case& c : cases) {
        BitWriter out;
        // Stored directly because Stream fixes its length tree. All three are written, as variant
        // 0 has a literal tree.
        ImplodeTree(c.Literal).Store(out);
        ImplodeTree(c.Length).Store(out);
        ImplodeTree(c.Distance).Store(out);
        // Data goes on behind the trees, so that a refusal comes from the trees and not from a
        // lack of input.
        out.Put(0xFFFFFFFF, 32);
        const Extracted got = ExtractOne(box, ImplodedMember(variant, out.Data(), "any"));
        EXPECT_EQ(got.Result, ResultBadData) << c.What;
        EXPECT_FALSE(got.Exists) << c.What;
    }
}

TEST(Explode, AStreamLongerThanItsSizeIsBadDataAndWithoutSizesAReadFailure) {
    Sandbox box;
    const std::string content = MixedBytes(40000, 7);
    for (const ImplodeOptions& variant : Variants) {
        const std::string packed = Implode(content, variant);
        // Half the coded data under the full declared size: the decoder still wants output when
        // the member's data ends.
        const Extracted cut =
            ExtractOne(box, ImplodedMember(variant, packed.substr(0, packed.size() / 2), content));
        EXPECT_EQ(cut.Result, ResultBadData) << VariantName(variant);
        EXPECT_FALSE(cut.Exists) << VariantName(variant);

        // Without sizes in the local header the loop runs on past the member's data until
        // the input is exhausted.
        ZipMember unsized = ImplodedMember(variant, packed, content);
        // Added with OR to keep the variant's flags. The stream itself is whole here; only the
        // sizes that would end the decoding are gone from the local header.
        unsized.Flags |= 8;
        unsized.ZeroLocalSizes = true;
        const Extracted got = ExtractOne(box, unsized);
        EXPECT_EQ(got.Result, ResultReadFailed) << VariantName(variant);
        EXPECT_FALSE(got.Exists) << VariantName(variant);
    }
}

} // namespace
