// The legacy decoders with the host platform's hooks: the size of each output write, an abort
// asked by the progress receiver, and failed writes.
#include "platform/posix/hooks.h"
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
    uint32_t Block; // the decoder's output block
    std::function<ZipMember(const std::string& content)> Pack;
};

const std::vector<Decoder>& Decoders() {
    static const std::vector<Decoder> decoders = {
        {"unshrink", 767,
         [](const std::string& content) { return PackedMember("s", 1, Shrink(content), content); }},
        {"unreduce", 16384,
         [](const std::string& content) { return PackedMember("r", 5, Reduce(content), content); }},
    };
    return decoders;
}

std::vector<uint32_t> WritesOf(const Sandbox& box, const ZipMember& member, UnzipResult& result) {
    std::vector<uint32_t> writes;
    Hooks::OnWrite = [&](uint32_t& count) {
        writes.push_back(count);
        return 0u;
    };
    result = ExtractOne(box, member).Result;
    Hooks::OnWrite = nullptr;
    return writes;
}

TEST(LegacyFlushes, WholeBlocksThenTheRest) {
    Sandbox box;
    for (const Decoder& d : Decoders()) {
        for (uint32_t rest : {0u, 1u, 5u}) {
            const std::string content = MixedBytes(2 * d.Block + rest, rest + 1);
            UnzipResult result;
            const std::vector<uint32_t> writes = WritesOf(box, d.Pack(content), result);
            EXPECT_EQ(result, ResultOk) << d.Name << " + " << rest;
            // The final flush is made also when nothing is left.
            EXPECT_EQ(writes, (std::vector<uint32_t>{d.Block, d.Block, rest}))
                << d.Name << " + " << rest;
        }
    }
}

TEST(LegacyAbort, TheProgressReceiverStopsEveryDecoder) {
    Sandbox box;
    const std::string content = MixedBytes(400000, 3);
    for (const Decoder& d : Decoders()) {
        Hooks::OnProgress = [](uint16_t, int16_t, uint16_t* percent) {
            if (*percent != 0 && *percent != 100) *percent = 0xFFFF;
        };
        std::vector<uint32_t> writes;
        Hooks::OnWrite = [&](uint32_t& count) {
            writes.push_back(count);
            return 0u;
        };
        box.Write("a.zip", BuildZip({d.Pack(content)}));
        EXPECT_EQ(ExtractMember(box.Path("a.zip").c_str(), box.Path("a.out").c_str(), 0, 0, 9, 1),
                  ResultAborted)
            << d.Name;
        EXPECT_FALSE(box.Exists("a.out")) << d.Name;
        // Stopped early, and the bytes held in the window were not written.
        EXPECT_LT(writes.size() * d.Block, content.size()) << d.Name;
        for (uint32_t count : writes) EXPECT_EQ(count, d.Block) << d.Name;
        Hooks::OnProgress = nullptr;
        Hooks::OnWrite = nullptr;
    }
}

TEST(LegacyFaults, AFailedWriteStopsEveryDecoder) {
    Sandbox box;
    const std::string content = MixedBytes(100000, 4);
    for (const Decoder& d : Decoders()) {
        for (bool inTheMiddle : {true, false}) {
            int writes = 0;
            Hooks::OnWrite = [&](uint32_t& count) {
                // Fail the first write, or only the last one (the rest of the window).
                const bool fail = inTheMiddle ? ++writes == 1 : count < d.Block;
                return fail ? 112u : 0u;
            };
            const Extracted got = ExtractOne(box, d.Pack(content));
            EXPECT_EQ(got.Result, ResultWriteFailed)
                << d.Name << (inTheMiddle ? " first" : " last");
            EXPECT_FALSE(got.Exists) << d.Name;
            if (inTheMiddle) {
                EXPECT_EQ(writes, 1) << d.Name; // stopped at once
            }
            Hooks::OnWrite = nullptr;
        }
    }
}

} // namespace
