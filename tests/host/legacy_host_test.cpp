// The legacy decoders with the host platform's hooks: what reaches the file and how often
// messages are pumped, an abort asked by the progress receiver, and failed writes.
#include "platform/posix/hooks.h"
#include "tests/host/output_watch.h"
#include "tests/support/bitwriter.h"
#include "tests/support/imploder.h"
#include "tests/support/legacymember.h"
#include "tests/support/reducer.h"
#include "tests/support/shrinker.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace Hooks = Platform::Hooks;

namespace {

struct Decoder {
    const char* Name;
    std::function<ZipMember(const std::string& content)> Pack;
};

const std::vector<Decoder>& Decoders() {
    static const std::vector<Decoder> decoders = {
        {"unshrink",
         [](const std::string& content) { return PackedMember("s", 1, Shrink(content), content); }},
        {"unreduce",
         [](const std::string& content) { return PackedMember("r", 5, Reduce(content), content); }},
        {"explode",
         [](const std::string& content) {
             ZipMember member = PackedMember("i", 6, Implode(content), content);
             member.Flags = ImplodeFlags({});
             return member;
         }},
    };
    return decoders;
}

TEST(LegacyOutput, EveryByteOnceAndAPumpForEveryBlock) {
    Sandbox box;
    // Around the output's 32 KiB blocks and the 224 KiB gathered for each write.
    for (size_t size : {1u, 32767u, 32768u, 229375u, 229376u, 229377u, 600000u}) {
        const std::string content = MixedBytes(size, uint32_t(size) + 1);
        for (const Decoder& d : Decoders()) {
            SCOPED_TRACE(testing::Message() << d.Name << ", " << size << " bytes");
            OutputWatch watch;
            const Extracted got = ExtractOne(box, d.Pack(content));
            EXPECT_EQ(got.Result, ResultOk);
            EXPECT_TRUE(got.Output == content);
            EXPECT_EQ(watch.Written(), size);
            EXPECT_GE(size_t(watch.Pumps), size / 32768);
        }
    }
}

// Partial clears write nothing and a stream may send thousands of them, each visiting most of
// the table: the clears pump messages too, about once per million entries visited.
TEST(LegacyOutput, AStormOfPartialClearsPumps) {
    Sandbox box;
    constexpr int Chain = 1000; // codes at the top of the table, each the prefix of the next
    BitWriter stream;
    std::string content = "a";
    stream.Put('a', 9);
    for (unsigned width = 9; width < 13; width++) {
        stream.Put(256, width);
        stream.Put(1, width);
    }
    // Leaves, freed by the first clear: 257 to 8191 - Chain, each "aa".
    for (int i = 0; i < 7935 - Chain; i++) {
        stream.Put('a', 13);
        content += 'a';
    }
    // Each code is the one about to be defined: the previous string and its first byte.
    std::string previous = "a";
    for (uint32_t code = 8192 - Chain; code <= 8191; code++) {
        stream.Put(code, 13);
        previous += 'a';
        content += previous;
    }
    // Each clear frees the chain's last code only, so the table stays nearly full: about 7.4
    // million entries visited in all.
    for (int i = 0; i < Chain; i++) {
        stream.Put(256, 13);
        stream.Put(2, 13);
    }
    OutputWatch watch;
    const Extracted got = ExtractOne(box, PackedMember("s", 1, stream.Data(), content));
    EXPECT_EQ(got.Result, ResultOk);
    EXPECT_TRUE(got.Output == content);
    EXPECT_GE(size_t(watch.Pumps), content.size() / 32768 + 7);
}

TEST(LegacyAbort, TheProgressReceiverStopsEveryDecoder) {
    Sandbox box;
    const std::string content = MixedBytes(900000, 3);
    for (const Decoder& d : Decoders()) {
        Hooks::OnProgress = [](uint16_t, int16_t, uint16_t* percent) {
            if (*percent != 0 && *percent != 100) *percent = 0xFFFF;
        };
        OutputWatch watch;
        box.Write("a.zip", BuildZip({d.Pack(content)}));
        EXPECT_EQ(ExtractMember(box.Path("a.zip").c_str(), box.Path("a.out").c_str(), 0, 0, 9, 1),
                  ResultAborted)
            << d.Name;
        EXPECT_FALSE(box.Exists("a.out")) << d.Name;
        // Stopped early: the output held in the window was not written.
        EXPECT_LT(watch.Written(), content.size()) << d.Name;
        Hooks::OnProgress = nullptr;
    }
}

TEST(LegacyFaults, AFailedWriteStopsEveryDecoder) {
    Sandbox box;
    const std::string content = MixedBytes(500000, 4);
    for (const Decoder& d : Decoders()) {
        for (bool inTheMiddle : {true, false}) {
            int writes = 0;
            uint64_t total = 0;
            Hooks::OnWrite = [&](uint32_t& count) {
                // Fail the first write, or only the last one (the rest of the output).
                writes++;
                total += count;
                const bool fail = inTheMiddle ? writes == 1 : total == content.size();
                return fail ? 112u : 0u;
            };
            const Extracted got = ExtractOne(box, d.Pack(content));
            EXPECT_EQ(got.Result, ResultWriteFailed)
                << d.Name << (inTheMiddle ? " first" : " last");
            EXPECT_FALSE(got.Exists) << d.Name;
            if (inTheMiddle) {
                EXPECT_EQ(writes, 1) << d.Name; // stopped at once
            } else {
                EXPECT_GT(writes, 1) << d.Name;
            }
            Hooks::OnWrite = nullptr;
        }
    }
}

} // namespace
