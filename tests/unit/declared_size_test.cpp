// The declared uncompressed size bounds what a member may produce: lying sizes of every
// method the test encoders make, members that defer their sizes to a data descriptor, ZIP64
// markers, a small member that inflates far beyond what it declares, and the check that
// writes nothing.
#include "archive/ExtractAll.h"
#include "tests/support/imploder.h"
#include "tests/support/legacymember.h"
#include "tests/support/reducer.h"
#include "tests/support/shrinker.h"
#include "unzip/state.h"
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Method {
    const char* Name;
    std::function<ZipMember(const std::string& content)> Make;
    // The decoder never looks at the declared size, so only the size check can refuse a lie:
    // it must say ResultBadData. Decoders that count down the declared size may stop early
    // or run on, and a CRC mismatch or a read failure may come first.
    bool SizeBlind;
};

// Deflate streams of stored blocks (any content) and of fixed codes, written here so that the
// case needs no compressor.
ZipMember Deflated(const std::string& content) {
    std::string stream;
    size_t at = 0;
    do {
        const size_t length = std::min<size_t>(content.size() - at, 65535);
        const bool last = at + length == content.size();
        stream += {char(last), char(length & 0xFF), char(length >> 8), char(~length & 0xFF),
                   char(~length >> 8 & 0xFF)};
        stream += content.substr(at, length);
        at += length;
    } while (at < content.size());
    return PackedMember("m", 8, stream, content);
}

const Method Methods[] = {
    {"stored", [](const std::string& c) { return StoredMember("m", c); }, true},
    {"shrunk", [](const std::string& c) { return PackedMember("m", 1, Shrink(c), c); }, true},
    {"reduced, factor 1",
     [](const std::string& c) {
         ReduceOptions options;
         options.Factor = 1;
         return PackedMember("m", 2, Reduce(c, options), c);
     },
     false},
    {"reduced, factor 4", [](const std::string& c) { return PackedMember("m", 5, Reduce(c), c); },
     false},
    {"imploded",
     [](const std::string& c) {
         ZipMember m = PackedMember("m", 6, Implode(c), c);
         m.Flags = ImplodeFlags({});
         return m;
     },
     false},
    {"deflated", Deflated, true},
};

struct Lie {
    const char* What;
    std::function<void(ZipMember&)> Apply; // changes the declared sizes (or nothing)
    bool Descriptor; // the local header defers the sizes; the directory entry gives them
    bool Honest;
};

const Lie Lies[] = {
    {"honest", [](ZipMember&) {}, false, true},
    {"declares one byte more", [](ZipMember& m) { m.UncompressedSize++; }, false, false},
    {"declares one byte fewer", [](ZipMember& m) { m.UncompressedSize--; }, false, false},
    {"declares nothing", [](ZipMember& m) { m.UncompressedSize = 0; }, false, false},
    {"honest, sizes in the directory", [](ZipMember&) {}, true, true},
    {"directory declares fewer", [](ZipMember& m) { m.UncompressedSize -= 100; }, true, false},
    {"directory declares more", [](ZipMember& m) { m.UncompressedSize += 100; }, true, false},
};

TEST(DeclaredSize, LyingSizesFailEveryMethodAndLeaveTheExistingFile) {
    Sandbox box;
    const std::string content = MixedBytes(5000, 3);
    for (const Method& method : Methods) {
        for (const Lie& lie : Lies) {
            SCOPED_TRACE(std::string(method.Name) + ", " + lie.What);
            ZipMember member = method.Make(content);
            lie.Apply(member);
            if (lie.Descriptor) {
                member.Flags |= 8;
                member.ZeroLocalSizes = true;
            }
            box.Write("l.zip", BuildZip({member}));
            box.Write("out\\m", "installed before");
            // Through the listing, as the installer goes: the directory's sizes reach the
            // extractor.
            MemberList list;
            ASSERT_TRUE(ListMembers(box.Path("l.zip").c_str(), list));
            UnzipResult result = ResultBusy;
            ASSERT_TRUE(ExtractListedMember(box.Path("l.zip").c_str(), box.Path("out\\").c_str(),
                                            list.at(0), result));
            if (lie.Honest) {
                EXPECT_EQ(result, ResultOk);
                EXPECT_TRUE(box.Read("out\\m") == content);
            } else {
                EXPECT_NE(result, ResultOk);
                if (method.SizeBlind) {
                    EXPECT_EQ(result, ResultBadData);
                }
                EXPECT_EQ(box.Read("out\\m"), "installed before");
            }
            std::filesystem::remove(box.Native("out/m"));
            // A fresh install of a lying member leaves no file (without the directory's sizes
            // a deferring member is not bounded: not checked here).
            if (!lie.Descriptor) {
                EXPECT_EQ(ExtractOne(box, member).Exists, lie.Honest);
            }
        }
    }
}

TEST(DeclaredSize, AStoredMemberWhoseTwoSizesDifferFailsBeforeAnythingIsWritten) {
    Sandbox box;
    // 500 bytes held, 1,000 declared, with the CRC of the 500.
    ZipMember member = StoredMember("s", PatternBytes(500));
    member.UncompressedSize = 1000;
    box.Write("s.zip", BuildZip({member}));
    EXPECT_EQ(ExtractMember(box.Path("s.zip").c_str(), box.Path("s.bin").c_str(), 0, 0, 0, 0),
              ResultBadData);
    EXPECT_EQ(box.TopNames(), std::vector<std::string>{"s.zip"});
}

TEST(DeclaredSize, WithoutTheDirectorysSizesADeferringMemberIsDecodedUnbounded) {
    Sandbox box;
    const std::string content = MixedBytes(3000, 9);
    ZipMember member = Deflated(content);
    member.Flags = 8;
    member.ZeroLocalSizes = true;
    member.UncompressedSize = 10; // only the directory and the descriptor say so
    box.Write("d.zip", BuildZip({member}));
    const std::string archive = box.Path("d.zip"), output = box.Path("d.bin");
    EXPECT_EQ(ExtractMember(archive.c_str(), output.c_str(), 0, 0, 0, 0), ResultOk);
    EXPECT_TRUE(box.Read("d.bin") == content);
    const DeclaredMember directory{uint32_t(member.Data.size()), 10, member.Crc, member.Flags};
    EXPECT_EQ(ExtractMember(archive.c_str(), output.c_str(), 0, 0, 0, 0, &directory),
              ResultBadData);
    EXPECT_TRUE(box.Read("d.bin") == content);
}

TEST(DeclaredSize, Zip64MarkersAreRefusedBeforeTheOutput) {
    Sandbox box;
    const std::string built = BuildZip({Deflated("sixty-four")});
    ZipMember deferred = Deflated("sixty-four");
    deferred.Flags = 8;
    deferred.ZeroLocalSizes = true;
    box.Write("deferred.zip", BuildZip({deferred}));
    struct Case {
        const char* What;
        size_t Field; // offset in the local header
    } cases[] = {{"compressed size", 18}, {"uncompressed size", 22}};
    for (const Case& c : cases) {
        std::string archive = built;
        Patch32(archive, c.Field, 0xFFFFFFFF);
        box.Write("z.zip", archive);
        box.Write("keep.txt", "precious");
        EXPECT_EQ(
            ExtractMember(box.Path("z.zip").c_str(), box.Path("keep.txt").c_str(), 0, 0, 0, 0),
            ResultBadData)
            << c.What;
        EXPECT_EQ(box.Read("keep.txt"), "precious") << c.What;
    }
    for (const DeclaredMember directory :
         {DeclaredMember{0xFFFFFFFF, 10, deferred.Crc, deferred.Flags},
          DeclaredMember{20, 0xFFFFFFFF, deferred.Crc, deferred.Flags}}) {
        EXPECT_EQ(ExtractMember(box.Path("deferred.zip").c_str(), box.Path("keep.txt").c_str(), 0,
                                0, 0, 0, &directory),
                  ResultBadData);
        EXPECT_EQ(box.Read("keep.txt"), "precious");
    }
}

// A member that declares 100 bytes and inflates to 64 MiB of zeros from about 400 KB: one
// fixed-code block of a literal 0 and matches of 258 bytes at distance 1.
ZipMember Bomb() {
    BitWriter w;
    w.Put(1, 1);        // the last block
    w.Put(1, 2);        // fixed codes
    w.PutCode(0x30, 8); // literal 0
    for (uint32_t made = 1; made + 258 <= 64u << 20; made += 258) {
        w.PutCode(0xC5, 8); // length symbol 285: 258 bytes
        w.PutCode(0, 5);    // distance symbol 0: 1 byte back
    }
    w.PutCode(0, 7); // end of block
    ZipMember member = PackedMember("bomb", 8, w.Data(), "");
    member.UncompressedSize = 100;
    return member;
}

TEST(DeclaredSize, ABombStopsAtItsDeclaredSize) {
    Sandbox box;
    box.Write("bomb.zip", BuildZip({Bomb()}));
    box.Write("bomb", "installed before");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ExtractMember(box.Path("bomb.zip").c_str(), box.Path("bomb").c_str(), 0, 0, 0, 0),
              ResultBadData);
    // Stopped at the first window, not after decoding all 64 MiB.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(box.Read("bomb"), "installed before");
    EXPECT_EQ(TestMember(box.Path("bomb.zip").c_str(), 0), ResultBadData);
}

TEST(DeclaredSize, TestMemberChecksWithoutWriting) {
    Sandbox box;
    const std::string content = MixedBytes(70000, 4);
    ZipMember wrongCrc = Deflated("checked");
    wrongCrc.Crc ^= 1;
    ZipMember deferred = Deflated(content);
    deferred.Flags = 8;
    deferred.ZeroLocalSizes = true;
    ZipMember unsupported = StoredMember("u", "x");
    unsupported.Method = 9;
    std::vector<uint32_t> offsets;
    box.Write("t.zip",
              BuildZip({Deflated(content), wrongCrc, deferred, unsupported}, {}, &offsets));
    const std::string archive = box.Path("t.zip");
    const DeclaredMember honest{uint32_t(deferred.Data.size()), uint32_t(content.size()),
                                deferred.Crc, deferred.Flags};
    const DeclaredMember fewer{uint32_t(deferred.Data.size()), uint32_t(content.size() - 1),
                               deferred.Crc, deferred.Flags};
    EXPECT_EQ(TestMember(archive.c_str(), int32_t(offsets[0])), ResultOk);
    EXPECT_EQ(TestMember(archive.c_str(), int32_t(offsets[1])), ResultCrcMismatch);
    EXPECT_EQ(TestMember(archive.c_str(), int32_t(offsets[2]), &honest), ResultOk);
    EXPECT_EQ(TestMember(archive.c_str(), int32_t(offsets[2]), &fewer), ResultBadData);
    EXPECT_EQ(TestMember(archive.c_str(), int32_t(offsets[3])), ResultUnsupportedMethod);
    EXPECT_EQ(TestMember(box.Path("missing.zip").c_str(), 0), ResultReadFailed);
    EXPECT_EQ(box.TopNames(), std::vector<std::string>{"t.zip"});
    EXPECT_FALSE(Unzip.Busy);
}

} // namespace
