// Unshrink through ExtractMember: round trips through the tests' shrinker (width increases up
// to 13 bits, partial clears of a full table and at any moment), crafted streams for the
// table's edge cases and for corrupt data, and shrunk members that an independent decoder
// accepts (tests/fixtures/shrink; SHRINK_FIXTURES is that folder).
#include "archive/ZipRead.h"
#include "tests/support/bitwriter.h"
#include "tests/support/legacymember.h"
#include "tests/support/shrinker.h"
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

constexpr uint16_t Shrunk = 1;

ZipMember ShrunkMember(const std::string& packed, const std::string& content) {
    return PackedMember("s", Shrunk, packed, content);
}

// Codes of the given widths, in order.
struct Code {
    uint32_t Value;
    unsigned Width = 9;
};
std::string Codes(const std::vector<Code>& codes) {
    BitWriter out;
    for (const Code& c : codes) out.Put(c.Value, c.Width);
    return out.Data();
}

TEST(Unshrink, RoundTripsThroughTheShrinker) {
    Sandbox box;
    struct Case {
        const char* What;
        std::string Content;
        ShrinkOptions Options;
    } cases[] = {
        {"one byte", "x", {}},
        {"a few bytes", "abracadabra", {}},
        {"767 bytes", MixedBytes(767, 2), {}},
        {"768 bytes", MixedBytes(768, 3), {}},
        {"a run of one byte", std::string(100000, 'z'), {}},
        {"mixed, clears of the full table", MixedBytes(300000, 4), {}},
        {"a clear after every code", MixedBytes(5000, 5), {true, 1}},
        {"a clear every 300 codes", MixedBytes(200000, 6), {true, 300}},
        {"a full table never cleared", MixedBytes(200000, 7), {false, 0}},
        {"a full table cleared only every 9,000 codes", MixedBytes(300000, 10), {false, 9000}},
    };
    for (const Case& c : cases) {
        const std::string packed = Shrink(c.Content, c.Options);
        const Extracted got = ExtractOne(box, ShrunkMember(packed, c.Content));
        EXPECT_EQ(got.Result, ResultOk) << c.What;
        EXPECT_TRUE(got.Output == c.Content) << c.What;
    }
}

TEST(Unshrink, SeveralMegabytesWith13BitCodesAndClearsOfAFullTable) {
    Sandbox box;
    const std::string content = MixedBytes(3 << 20, 8);
    ShrinkStats stats;
    const std::string packed = Shrink(content, {}, &stats);
    EXPECT_EQ(stats.WidestCode, 13u);
    EXPECT_GT(stats.ClearsOfAFullTable, 10u);
    const Extracted got = ExtractOne(box, ShrunkMember(packed, content));
    EXPECT_EQ(got.Result, ResultOk);
    EXPECT_TRUE(got.Output == content);
}

TEST(Unshrink, CraftedStreams) {
    Sandbox box;
    struct Case {
        const char* What;
        std::vector<Code> Stream;
        std::string Content;
    } cases[] = {
        // The free code 257 is the one about to be defined: "a" followed by its own first byte.
        // The entry made right after it is that code, and 258 is "aa" + "a".
        {"a code equal to NextFreeCode",
         {{'a'}, {257}, {257}, {258}},
         "a"
         "aa"
         "aa"
         "aaa"},
        {"the first code is a literal whatever its value", {{256 + 'q'}, {'r'}}, "qr"},
        {"four width increases give 13-bit codes",
         {{'a'},
          {256, 9},
          {1, 9},
          {256, 10},
          {1, 10},
          {256, 11},
          {1, 11},
          {256, 12},
          {1, 12},
          {'x', 13},
          {'y', 13},
          {258, 13}},
         "axy"
         "xy"},
        // A clear before any entry frees nothing and keeps every code free: 257 is still the
        // next entry, made after "b".
        {"a partial clear before any entry", {{'a'}, {256}, {2}, {'b'}, {257}}, "abab"},
        // "ab" takes 257, "ba" 258; the clear frees the leaves 257 and 258, which are taken
        // again, lowest first: 257 = "a" + "c", then 258 = "c" + "a".
        {"a partial clear frees the leaves, reused lowest first",
         {{'a'}, {'b'}, {'a'}, {256}, {2}, {'c'}, {'a'}, {257}, {258}},
         "aba"
         "c"
         "a"
         "ac"
         "ca"},
        // "ab" 257, "ba" 258, "abc" 259 names 257, "ca" 260, "abcd" 261 names 259. The first
        // clear frees the leaves 258, 260 and 261. The second frees 259, now a leaf above the
        // head of the free list, and keeps 257, which 259 names: "e" takes 258, and 257 is
        // still "ab".
        {"a clear after a clear keeps a code named from above the free list's head",
         {{'a'}, {'b'}, {257}, {'c'}, {259}, {'d'}, {256}, {2}, {256}, {2}, {'e'}, {257}},
         "ab"
         "ab"
         "c"
         "abc"
         "d"
         "e"
         "ab"},
        // 257 names the free code 300 as its prefix; the clear frees 257 and leaves 300 a
        // free code, which then decodes as the code about to be defined.
        {"a clear leaves a free code named as a prefix free",
         {{300}, {'b'}, {256}, {2}, {300}},
         ",b"
         "bb"},
        // The previous string is that of the free code 300, which was never output as a whole
        // and so is walked: its never-set suffix 0 under the low byte of its free-list link
        // (-301, 0xD3). The free code 301 is that, then the first byte before it, ",".
        {"a free code after a free code walks the free entry",
         {{300}, {301}},
         std::string(",\xD3\x00,", 4)},
    };
    for (const Case& c : cases) {
        const Extracted got = ExtractOne(box, ShrunkMember(Codes(c.Stream), c.Content));
        EXPECT_EQ(got.Result, ResultOk) << c.What;
        EXPECT_EQ(got.Output, c.Content) << c.What;
    }
}

// The table holds the codes 257 to 8191, the codes that 13 bits can name. Literals fill it
// with leaves (every prefix a literal); the table code 300 takes its last entry, 8191, and
// one more literal comes while it is full. A table with an entry beyond 8191 would make one
// there with the prefix 300 and keep 300 through the clear; here the clear frees every code,
// the 44 literals after it define 257 to 300 afresh, lowest first, and 300 is their last two.
TEST(Unshrink, TheTableEndsAtCode8191) {
    Sandbox box;
    std::vector<Code> stream;
    std::string content;
    auto literal = [&](char c) {
        stream.push_back({uint8_t(c)});
        content += c;
    };
    for (int i = 0; i < 7935; i++) literal(char('a' + i * 7 % 26));
    // 300 was made by the 45th code: the 44th literal followed by the 45th.
    stream.push_back({300});
    content += content.substr(43, 2);
    literal('q');
    stream.push_back({256});
    stream.push_back({2});
    for (int i = 0; i < 44; i++) literal(char('A' + i % 26));
    stream.push_back({300});
    content += content.substr(content.size() - 2);
    const Extracted got = ExtractOne(box, ShrunkMember(Codes(stream), content));
    EXPECT_EQ(got.Result, ResultOk);
    EXPECT_TRUE(got.Output == content);
}

// Members of the tests' shrinker that clear while the table is full but only after codes
// read with it full, and that clear a table not full after an earlier clear; 7-Zip accepted
// them (see the README beside them). Each must decode to its original.
TEST(Unshrink, PartialClearsAsAnIndependentDecoderReadsThem) {
    Sandbox box;
    auto fixture = [](const std::string& name) {
        std::ifstream file(std::string(SHRINK_FIXTURES) + "/" + name, std::ios::binary);
        EXPECT_TRUE(file.good()) << name;
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    box.Write("clears.zip", fixture("clears.zip"));
    MemberList list;
    ASSERT_TRUE(ListMembers(box.Path("clears.zip").c_str(), list));
    ASSERT_EQ(list.size(), 2u);
    for (const MemberListItem& member : list) {
        const std::string name = member.Name;
        const UnzipResult result =
            ExtractMember(box.Path("clears.zip").c_str(), box.Path("member.out").c_str(), 0,
                          int32_t(member.LocalHeaderOffset), 0, 0);
        EXPECT_EQ(result, ResultOk) << name;
        EXPECT_TRUE(box.Exists("member.out") && box.Read("member.out") == fixture(name)) << name;
    }
}

TEST(Unshrink, CorruptStreamsAreRefusedAndNeverHang) {
    Sandbox box;
    struct Case {
        const char* What;
        std::vector<Code> Stream;
    } cases[] = {
        {"a fifth width increase",
         {{'a'},
          {256, 9},
          {1, 9},
          {256, 10},
          {1, 10},
          {256, 11},
          {1, 11},
          {256, 12},
          {1, 12},
          {256, 13},
          {1, 13},
          {'b', 13}}},
        {"control 256, 3", {{'a'}, {256}, {3}, {'b'}}},
        {"control 256, 0", {{'a'}, {256}, {0}, {'b'}}},
        // 258 read while free makes it the previous code, so the next entry, 258 itself, is
        // its own prefix: decoding 258 then walks a circle.
        {"a code that is its own prefix", {{'a'}, {258}, {'b'}, {258}}},
        // The first code 259 becomes the prefix of 257 while 259 is free; 259 then gets the
        // prefix 257.
        {"a circle of two codes", {{259}, {'b'}, {257}, {'d'}, {259}}},
    };
    for (const Case& c : cases) {
        const Extracted got = ExtractOne(box, ShrunkMember(Codes(c.Stream), "unused"));
        EXPECT_EQ(got.Result, ResultBadData) << c.What;
        EXPECT_FALSE(got.Exists) << c.What;
    }
}

TEST(Unshrink, ACompressedSizeOfZeroHoldsNoCode) {
    Sandbox box;
    // The first 9 bits would come from the bytes after the member, the central directory's
    // signature "PK", whose low 8 bits are "P": the input ends at the member's data instead.
    const Extracted got = ExtractOne(box, ShrunkMember("", "P"));
    EXPECT_EQ(got.Result, ResultBadData);
    EXPECT_FALSE(got.Exists);
}

TEST(Unshrink, AnUnknownCompressedSizeIsRefused) {
    Sandbox box;
    const std::string content = "sized later";
    ZipMember member = ShrunkMember(Shrink(content), content);
    member.Flags = 8;
    member.ZeroLocalSizes = true;
    const Extracted got = ExtractOne(box, member);
    EXPECT_EQ(got.Result, ResultUnsupportedMethod);
    EXPECT_FALSE(got.Exists);
}

TEST(Unshrink, DataCutShortIsCaughtByTheCrc) {
    Sandbox box;
    const std::string content = MixedBytes(20000, 9);
    const std::string packed = Shrink(content);
    const Extracted got =
        ExtractOne(box, ShrunkMember(packed.substr(0, packed.size() / 2), content));
    EXPECT_EQ(got.Result, ResultCrcMismatch);
    EXPECT_FALSE(got.Exists);
}

} // namespace
