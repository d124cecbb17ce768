// Unreduce through ExtractMember: round trips through the tests' reducer for the four
// factors, and crafted streams for the follower sets and the run layer.
#include "tests/support/bitwriter.h"
#include "tests/support/legacymember.h"
#include "tests/support/reducer.h"
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

ZipMember ReducedMember(uint32_t factor, const std::string& packed, const std::string& content) {
    return PackedMember("r", uint16_t(factor + 1), packed, content);
}

// A crafted stream: the follower sets (every other set empty), then bytes of the run layer,
// each sent as its follower index when listed in the set of the byte before it, else as a
// literal.
std::string CraftedStream(const std::map<uint8_t, std::string>& sets,
                          const std::vector<uint8_t>& runLayer) {
    BitWriter out;
    for (int s = 255; s >= 0; s--) {
        const auto set = sets.find(uint8_t(s));
        const std::string followers = set == sets.end() ? "" : set->second;
        out.Put(uint32_t(followers.size()), 6);
        for (char c : followers) out.Put(uint8_t(c), 8);
    }
    uint8_t last = 0;
    for (uint8_t c : runLayer) {
        const auto set = sets.find(last);
        if (set == sets.end() || set->second.empty()) {
            out.Put(c, 8);
        } else {
            const size_t index = set->second.find(char(c));
            const uint32_t count = uint32_t(set->second.size());
            unsigned width = 1;
            while ((1u << width) < count) width++;
            if (index == std::string::npos) {
                out.Put(1, 1);
                out.Put(c, 8);
            } else {
                out.Put(0, 1);
                out.Put(uint32_t(index), width);
            }
        }
        last = c;
    }
    return out.Data();
}

TEST(Unreduce, RoundTripsThroughTheReducerForEveryFactor) {
    Sandbox box;
    struct Case {
        const char* What;
        std::string Content;
    } cases[] = {
        {"one byte", "x"},
        {"markers among the bytes", "a\x90\x90 b\x90\x90\x90 a\x90\x90 b\x90\x90\x90"},
        {"one window", MixedBytes(16384, 2)},
        {"one byte past the window", MixedBytes(16385, 3)},
        {"a run longer than any match", std::string(5000, '\x90')},
        {"mixed", MixedBytes(200000, 4)},
    };
    for (uint32_t factor = 1; factor <= 4; factor++) {
        for (const Case& c : cases) {
            ReduceOptions options;
            options.Factor = factor;
            const std::string packed = Reduce(c.Content, options);
            const Extracted got = ExtractOne(box, ReducedMember(factor, packed, c.Content));
            EXPECT_EQ(got.Result, ResultOk) << c.What << ", factor " << factor;
            EXPECT_TRUE(got.Output == c.Content) << c.What << ", factor " << factor;
        }
    }
}

TEST(Unreduce, SeveralMegabytes) {
    Sandbox box;
    const std::string content = MixedBytes(3 << 20, 5);
    const Extracted got = ExtractOne(box, ReducedMember(4, Reduce(content), content));
    EXPECT_EQ(got.Result, ResultOk);
    EXPECT_TRUE(got.Output == content);
}

TEST(Unreduce, SetsOfEverySizeAndMatchesIntoTheZerosBeforeTheStart) {
    Sandbox box;
    const std::string content = MixedBytes(60000, 6);
    for (uint32_t followers : {0u, 1u, 2u, 3u, 63u}) {
        for (uint32_t factor = 1; factor <= 4; factor++) {
            ReduceOptions options;
            options.Factor = factor;
            options.MaxFollowers = followers;
            options.ZeroPrefix = 4096;
            const std::string packed = Reduce(content, options);
            const Extracted got = ExtractOne(box, ReducedMember(factor, packed, content));
            EXPECT_EQ(got.Result, ResultOk) << followers << " followers, factor " << factor;
            EXPECT_TRUE(got.Output == content) << followers << " followers, factor " << factor;
        }
    }
}

TEST(Unreduce, CraftedStreams) {
    Sandbox box;
    using namespace std::string_literals;
    struct Case {
        const char* What;
        uint32_t Factor;
        std::map<uint8_t, std::string> Sets;
        std::vector<uint8_t> RunLayer;
        std::string Content;
    };
    std::vector<Case> cases = {
        // After 144, 0 the next set is that of 0, the value last decoded: there 'z' is index 0,
        // a single bit; the empty set of 144 would have taken 8 bits.
        {"the pair 144, 0, then the set of 0", 4, {{0, "z"}}, {'A', 144, 0, 'z'}, "A\x90z"},
        {"a set of one follower spends one index bit", 4, {{0, "q"}}, {'q', 'q'}, "qq"},
        // Length field 3 and distance 4: two bytes before the start read as zero.
        {"a match reaching before the start", 4, {}, {'A', 'B', 144, 3, 3}, "AB\0\0AB\0\0"s},
        {"distance 1 repeats one byte", 4, {}, {'x', 144, 5, 0}, std::string(9, 'x')},
        // All length bits set: one more byte is added to the length before the distance.
        {"an all-ones length field, factor 1",
         1,
         {},
         {'y', 144, 127, 10, 0},
         std::string(141, 'y')},
        {"an all-ones length field, factor 4",
         4,
         {},
         {'y', 144, 15, 255, 0},
         std::string(274, 'y')},
        // "X" and 256 times "a", then a match whose distance has the high part 1: 1 * 256 +
        // 0 + 1 reaches the "X".
        {"the distance's high bits, factor 1",
         1,
         {},
         {'X', 'a', 144, 127, 125, 0, 144, 128 | 1, 0},
         "X" + std::string(256, 'a') + "Xaaa"},
    };
    // 16,380 bytes, then a match of 10 that crosses 16 KiB of output.
    std::vector<uint8_t> wrapping(16383, 'w');
    wrapping[16380] = 144;
    wrapping[16381] = 7;
    wrapping[16382] = 0;
    cases.push_back({"a match across 16 KiB of output", 4, {}, wrapping, std::string(16390, 'w')});
    for (const Case& c : cases) {
        const Extracted got =
            ExtractOne(box, ReducedMember(c.Factor, CraftedStream(c.Sets, c.RunLayer), c.Content));
        EXPECT_EQ(got.Result, ResultOk) << c.What;
        EXPECT_EQ(got.Output, c.Content) << c.What;
    }
}

TEST(Unreduce, AFollowerIndexPastTheSetsCountReadsZero) {
    Sandbox box;
    // The set of 0 has three entries, so an index takes 2 bits; index 3 is past the count.
    BitWriter out;
    for (int s = 255; s >= 0; s--) {
        out.Put(s == 0 ? 3 : 0, 6);
        if (s == 0) out.Put('a', 8), out.Put('b', 8), out.Put('c', 8);
    }
    out.Put(0, 1);
    out.Put(3, 2);
    const Extracted got = ExtractOne(box, ReducedMember(4, out.Data(), std::string(1, '\0')));
    EXPECT_EQ(got.Result, ResultOk);
    EXPECT_EQ(got.Output, std::string(1, '\0'));
}

TEST(Unreduce, AnEmptyMemberStillReadsTheSets) {
    Sandbox box;
    const Extracted got = ExtractOne(box, ReducedMember(2, Reduce(""), ""));
    EXPECT_EQ(got.Result, ResultOk);
    EXPECT_EQ(got.Output, "");
}

TEST(Unreduce, AStreamLongerThanItsDeclaredSizeIsBadData) {
    Sandbox box;
    const std::string content = MixedBytes(20000, 7);
    const std::string packed = Reduce(content);
    const Extracted got =
        ExtractOne(box, ReducedMember(4, packed.substr(0, packed.size() / 2), content));
    EXPECT_EQ(got.Result, ResultBadData);
    EXPECT_FALSE(got.Exists);
}

} // namespace
