// Inflate against zlib as the oracle: raw deflate streams that zlib makes at every level and
// with every strategy, from text, structured binary and random bytes of a few bytes to
// several megabytes, put into ZIP members (also streamed ones: data-descriptor flag, zero
// sizes in the local header) and extracted through the extractor on both decoding paths.
// The result must be ResultOk and the output byte for byte the input. The host's abort,
// write-failure and flush hooks check what only they can show.
#include "platform/posix/hooks.h"
#include "tests/host/output_watch.h"
#include "tests/support/sandbox.h"
#include "tests/support/zipwriter.h"
#include "unzip/inflate.h"
#include "unzip/state.h"
#include "unzip/unzip.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <zlib.h>

namespace Hooks = Platform::Hooks;

namespace {

// A linear congruential generator modulo 2^32, where the overflow is intended. The low 8 bits are
// dropped because they repeat after short periods. Equal seeds give equal data, so a failure can
// be repeated.
uint32_t NextRandom(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// French-looking quiz text: words, numbers and line breaks.
std::string TextBytes(size_t size, uint32_t seed = 1) {
    static const char* const words[] = {"la ",        "question ", "réponse ", "quiz ",
                                        "Vardeline ", "de ",       "le ",      "joueur ",
                                        "score\n",    "niveau ",   "et ",      "une "};
    std::string text;
    uint32_t state = seed;
    while (text.size() < size) {
        // The 12 is the number of words above and has to follow any change to the list.
        text += words[NextRandom(state) % 12];
        if (NextRandom(state) % 6 == 0) text += std::to_string(NextRandom(state) % 1000) + " ";
    }
    // The loop runs past the size by part of a word or number; cutting gives the exact length,
    // even in the middle of a character.
    text.resize(size);
    return text;
}

// Records of little-endian counters and flags with some noise, like a game's data files.
std::string BinaryBytes(size_t size, uint32_t seed = 2) {
    std::string bytes;
    uint32_t state = seed;
    for (uint32_t record = 0; bytes.size() < size; record++) {
        // Elements in braces are evaluated from left to right, which fixes the order of the random
        // draws. About one record in 97 gets a random last field, the others 0xFF.
        const uint32_t fields[4] = {record, record * 3 + 1, NextRandom(state) % 16,
                                    NextRandom(state) % 97 == 0 ? NextRandom(state) : 0xFFu};
        for (uint32_t field : fields)
            for (int i = 0; i < 4; i++) bytes += char(field >> (8 * i));
    }
    // Records are 16 bytes long, so the last one may be cut: for 5000 bytes, 313 records make 5008
    // and 8 bytes go.
    bytes.resize(size);
    return bytes;
}

std::string RandomBytes(size_t size, uint32_t seed = 3) {
    std::string bytes(size, '\0');
    uint32_t state = seed;
    // Takes bits 8 to 15 of the state, a sequence that repeats after 65536 bytes. That is farther
    // back than deflate's window of 32 KiB reaches, so the compressor cannot exploit it.
    for (char& c : bytes) c = char(NextRandom(state));
    return bytes;
}

// The negative window size asks zlib for raw deflate data without header and checksum, as ZIP
// members hold it. Failure gives an empty string, which cannot be mistaken for a stream: even
// empty input compresses to some bytes.
std::string RawDeflate(const std::string& data, int level, int strategy) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy) != Z_OK) return {};
    // The bound is the worst case for these settings, so it is asked for after the initialisation,
    // and a single deflate call with Z_FINISH can complete the stream.
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return status == Z_STREAM_END ? out : std::string();
}

struct Config {
    const char* Name;
    int Level;
    int Strategy;
};

// The first ten entries are the levels in order, so that Configs()[6] is level 6 and Configs()[9]
// level 9. New entries belong at the end.
std::vector<Config> Configs() {
    std::vector<Config> configs;
    static const char* const levels[] = {"level 0", "level 1", "level 2", "level 3", "level 4",
                                         "level 5", "level 6", "level 7", "level 8", "level 9"};
    for (int level = 0; level <= 9; level++)
        configs.push_back({levels[level], level, Z_DEFAULT_STRATEGY});
    // The strategies steer the kind of code in the stream: Huffman only leaves literals without
    // matches, RLE has matches at distance 1 alone, and fixed codes rule out dynamic tables. Level
    // 0 above supplies the stored blocks.
    configs.push_back({"filtered", 6, Z_FILTERED});
    configs.push_back({"Huffman only", 6, Z_HUFFMAN_ONLY});
    configs.push_back({"RLE", 6, Z_RLE});
    configs.push_back({"fixed codes", 6, Z_FIXED});
    return configs;
}

// Calls through the pointer cannot use the generators' default seeds, so a seed has to be passed.
struct Kind {
    const char* Name;
    std::string (*Make)(size_t, uint32_t);
};

const Kind Kinds[] = {{"text", TextBytes}, {"binary", BinaryBytes}, {"random", RandomBytes}};

ZipMember DeflatedMember(const std::string& name, const std::string& content, const Config& c,
                         bool streamed) {
    ZipMember member = PackedMember(name, 8, RawDeflate(content, c.Level, c.Strategy), content);
    if (streamed) {
        // This 8 is a flag bit, while the 8 passed above is the deflate method. Flag and zero
        // sizes go together: without the flag, the zeros would describe an empty member.
        member.Flags = 8;
        member.ZeroLocalSizes = true;
    }
    return member;
}

// Extracts member 0 of the archive on both paths; expects ResultOk and the content.
void ExpectExtracts(const Sandbox& box, const std::string& archive, const std::string& content) {
    box.Write("o.zip", archive);
    // Both runs use the same output path, so the second one extracts over the file of the first.
    for (bool fast : {false, true}) {
        const UnzipResult result =
            ExtractMember(box.Path("o.zip").c_str(), box.Path("o.bin").c_str(), 0, 0, 0, 0, nullptr,
                          DecoderWithInflatePaths(fast));
        EXPECT_EQ(result, ResultOk) << (fast ? "fast paths" : "exact paths");
        EXPECT_TRUE(box.Read("o.bin") == content) << (fast ? "fast paths" : "exact paths");
    }
}

TEST(InflateOracle, EveryLevelAndStrategyOnSmallAndMediumInputs) {
    Sandbox box;
    for (const Config& config : Configs()) {
        for (const Kind& kind : Kinds) {
            // Sizes from empty upwards: 40000 exceeds one window of 32 KiB and 300000 the 224 KiB
            // gathered for a write. With 14 configurations, 3 kinds and 2 header forms this makes
            // 588 archives, each extracted twice.
            for (size_t size : {0u, 1u, 7u, 300u, 5000u, 40000u, 300000u}) {
                // The checks sit in a shared helper, so the trace is what tells which combination
                // failed.
                SCOPED_TRACE(testing::Message()
                             << config.Name << ", " << kind.Name << ", " << size << " bytes");
                const std::string content = kind.Make(size, uint32_t(size) + 11);
                for (bool streamed : {false, true}) {
                    SCOPED_TRACE(streamed ? "data descriptor" : "sizes in the local header");
                    ExpectExtracts(box, BuildZip({DeflatedMember("m", content, config, streamed)}),
                                   content);
                }
            }
        }
    }
}

TEST(InflateOracle, MembersOfSeveralMegabytes) {
    Sandbox box;
    const std::string text = TextBytes(3 << 20);
    const std::string binary = BinaryBytes(3 << 20);
    const std::string random = RandomBytes(2 << 20);
    for (const Config& config : Configs()) {
        // Keeps levels 1, 5 and 9 and all four special strategies, which limits the time spent on
        // the large inputs.
        if (config.Level % 4 != 1 && config.Strategy == Z_DEFAULT_STRATEGY) continue;
        for (const std::string* content : {&text, &binary}) {
            SCOPED_TRACE(testing::Message() << config.Name << ", " << content->size() << " bytes");
            ExpectExtracts(box, BuildZip({DeflatedMember("big", *content, config, true)}),
                           *content);
        }
    }
    ExpectExtracts(box, BuildZip({DeflatedMember("r", random, Configs()[6], false)}), random);
}

TEST(InflateOracle, ZipcheckTestsAnArchiveOfEveryKind) {
    Sandbox box;
    std::vector<ZipMember> members;
    // 14 configurations, 3 kinds and 2 header forms give 84 members, and the large text makes 85.
    // The suffix keeps the names distinct.
    for (const Config& config : Configs())
        for (const Kind& kind : Kinds)
            for (bool streamed : {false, true})
                members.push_back(DeflatedMember(std::string(config.Name) + "-" + kind.Name +
                                                     (streamed ? "-streamed" : ""),
                                                 kind.Make(70000, 5), config, streamed));
    members.push_back(DeflatedMember("over-1MB.txt", TextBytes(1300000), Configs()[9], false));
    box.Write("every.zip", BuildZip(members));
    const std::string command =
        std::string(ZIPCHECK) + " test '" + box.Native("every.zip").string() + "' >/dev/null";
    // Just the standard output is discarded, so error messages still reach the test log. A result
    // of 0 means that the command ran and reported success.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(InflateHooks, EveryByteWrittenOnceAndAPumpForEveryBlock) {
    Sandbox box;
    // Around the output's 32 KiB blocks and the 224 KiB gathered for each write.
    for (size_t size : {WindowSize, OutBufSize - WindowSize, OutBufSize - WindowSize + 1}) {
        SCOPED_TRACE(testing::Message() << size << " bytes");
        const std::string content = TextBytes(size);
        box.Write("w.zip", BuildZip({DeflatedMember("w", content, Configs()[6], false)}));
        // Made anew for each size, so its counts start at zero.
        OutputWatch watch;
        EXPECT_EQ(ExtractMember(box.Path("w.zip").c_str(), box.Path("w.bin").c_str(), 0, 0, 0, 0),
                  ResultOk);
        // Counts the bytes handed over for writing: a block written twice would show here even if
        // the file came out right.
        EXPECT_EQ(watch.Written(), size);
        EXPECT_TRUE(box.Read("w.bin") == content);
        EXPECT_GE(size_t(watch.Pumps), size / WindowSize);
    }
}

TEST(InflateHooks, AbortAndWriteFailureStopTheDecoder) {
    Sandbox box;
    const std::string content = TextBytes(2 << 20);
    box.Write("a.zip", BuildZip({DeflatedMember("a", content, Configs()[6], false)}));
    for (bool fast : {false, true}) {
        const MemberDecoder decoder = DecoderWithInflatePaths(fast);
        SCOPED_TRACE(fast ? "fast paths" : "exact paths");

        // The receiver asks to stop at the first change of the percentage.
        Hooks::OnProgress = [](uint16_t, int16_t, uint16_t* percent) {
            if (*percent > 0 && *percent < 100) *percent = 0xFFFF;
        };
        EXPECT_EQ(ExtractMember(box.Path("a.zip").c_str(), box.Path("a.bin").c_str(), 0, 0, 1, 7,
                                nullptr, decoder),
                  ResultAborted);
        EXPECT_FALSE(box.Exists("a.bin"));
        Hooks::OnProgress = nullptr;

        int writes = 0;
        // Two full writes pass and the third is cut short. The 2 MiB of content need more than
        // three writes of 224 KiB, so the third does come.
        Hooks::OnWrite = [&](uint32_t& count) {
            if (++writes == 3) count = 100; // a short write
            return 0u;
        };
        EXPECT_EQ(ExtractMember(box.Path("a.zip").c_str(), box.Path("a.bin").c_str(), 0, 0, 0, 0,
                                nullptr, decoder),
                  ResultWriteFailed);
        // Exactly three: after the short write the decoder must not hand over any more data.
        EXPECT_EQ(writes, 3);
        EXPECT_FALSE(box.Exists("a.bin"));
        // The hook refers to the local counter, so it has to go before this round of the loop
        // ends.
        Hooks::OnWrite = nullptr;
    }
}

} // namespace
