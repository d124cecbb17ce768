// The member extractor through the real platform: local headers, output creation and the
// folder walk, CRC checks, refusals that leave an existing file alone, times, attributes.
#include "archive/ZipRead.h"
#include "platform/folders.h"
#include "tests/support/sandbox.h"
#include "tests/support/zipwriter.h"
#include "unzip/folders.h"
#include "unzip/state.h"
#include "unzip/unzip.h"
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Passes no directory entry, so the extractor has only the local header and the data descriptor to
// go by. The default offset 0 is the first member of an archive made by BuildZip.
UnzipResult Extract(const Sandbox& box, const std::string& archive, const std::string& output,
                    uint32_t offset = 0, uint16_t attributes = 0) {
    return ExtractMember(box.Path(archive).c_str(), box.Path(output).c_str(), attributes,
                         int32_t(offset), 0, 0);
}

TEST(ExtractMember, StoredMembersOfManySizes) {
    Sandbox box;
    // The sizes lie on and next to the steps of the buffers, among them the room the output buffer
    // has beyond one window and one byte more.
    for (size_t size : {0u, 1u, 2047u, 2048u, 32768u, 32769u, 100000u, OutBufSize - WindowSize,
                        OutBufSize - WindowSize + 1, 600000u}) {
        const std::string content = PatternBytes(size, uint32_t(size));
        box.Write("s.zip", BuildZip({StoredMember("m", content)}));
        // Each round writes over the same output, so the test must stop at a failure: the file
        // could still hold the content of the round before.
        ASSERT_EQ(Extract(box, "s.zip", "out.bin"), ResultOk) << size;
        EXPECT_EQ(box.Read("out.bin"), content) << size;
    }
}

TEST(ExtractMember, TheDataDescriptorGivesTheCrc) {
    Sandbox box;
    ZipMember member = StoredMember("d", PatternBytes(5000));
    // The flag alone, without zeroed sizes: the local header still gives the sizes, and a
    // descriptor follows the data.
    member.Flags = 8;
    box.Write("d.zip", BuildZip({member}));
    EXPECT_EQ(Extract(box, "d.zip", "d.bin"), ResultOk);
    EXPECT_EQ(box.Read("d.bin"), member.Data);

    // The local header's CRC is wrong, the descriptor's right: the descriptor is the one used.
    std::string archive = BuildZip({member});
    // Byte 14 of a local header is the lowest byte of its CRC. It is changed in the built archive
    // because a wrong CRC in the member would reach the descriptor as well.
    archive[14] ^= 0x55;
    box.Write("d2.zip", archive);
    EXPECT_EQ(Extract(box, "d2.zip", "d2.bin"), ResultOk);
}

// A deflated member of one final stored block: content behind a 5-byte block header.
std::string OneStoredBlock(const std::string& content) {
    // The length field has 16 bits, so content beyond 65,535 bytes would wrap. It is stored low
    // byte first and followed by its complement: 50,000 is 0xC350, so the header is 01 50 C3 AF
    // 3C.
    const auto length = uint16_t(content.size());
    return std::string{char(1), char(length & 0xFF), char(length >> 8), char(~length & 0xFF),
                       char(~length >> 8 & 0xFF)} +
           content;
}

TEST(ExtractMember, ADescriptorCrossingAnInputBlockIsReadWhole) {
    // With known sizes the input stops refilling 2 bytes past the member's data; the
    // descriptor behind data that ends just before an input block must still be read.
    Sandbox box;
    // 21 sizes, one byte apart, move the end of the data and the descriptor behind it across the
    // edge of an input block.
    for (size_t packed = InBufSize - 18; packed <= InBufSize + 2; packed++) {
        // The block header takes 5 bytes, so the member's data comes to exactly the size under
        // test.
        const std::string content = PatternBytes(packed - 5, uint32_t(packed));
        ZipMember member = PackedMember("d", 8, OneStoredBlock(content), content);
        member.Flags = 8;
        box.Write("x.zip", BuildZip({member}));
        EXPECT_EQ(Extract(box, "x.zip", "x.bin"), ResultOk) << packed << " packed bytes";
        EXPECT_EQ(box.Read("x.bin"), content) << packed;
    }
}

TEST(ExtractMember, ACrcMismatchLeavesNoOutput) {
    Sandbox box;
    ZipMember member = StoredMember("c", "checked content");
    // One flipped bit in the CRC, with sound data. This can be noticed only after the last byte is
    // decoded, unlike the refusals below that come from the header.
    member.Crc ^= 1;
    box.Write("c.zip", BuildZip({member}));
    EXPECT_EQ(Extract(box, "c.zip", "c.txt"), ResultCrcMismatch);
    EXPECT_FALSE(box.Exists("c.txt"));
}

TEST(ExtractMember, RefusalsBeforeTheOutputLeaveAnExistingFileAlone) {
    Sandbox box;
    auto member = [](uint16_t method, uint16_t flags) {
        ZipMember m = StoredMember("m", "data");
        m.Method = method;
        m.Flags = flags;
        return m;
    };
    // BuildZip fills in where each local header starts, in the order of the list, and the index in
    // each case refers to that order.
    std::vector<uint32_t> offsets;
    box.Write("r.zip", BuildZip({member(7, 0), member(9, 0), member(12, 0), member(65535, 0),
                                 member(8, 1), member(9, 1), member(0, 1)},
                                {}, &offsets));
    struct Case {
        const char* What;
        int Index;
        // Encrypted method 9 must be reported as unsupported and not as encrypted: the method
        // counts before the encryption flag.
        UnzipResult Expected;
    } cases[] = {
        {"method 7", 0, ResultUnsupportedMethod},
        {"method 9", 1, ResultUnsupportedMethod},
        {"method 12", 2, ResultUnsupportedMethod},
        {"method 65535", 3, ResultUnsupportedMethod},
        {"encrypted deflate", 4, ResultEncrypted},
        {"encrypted method 9", 5, ResultUnsupportedMethod},
        {"encrypted stored", 6, ResultEncrypted},
    };
    for (const Case& c : cases) {
        // Written afresh for each case, so that one that damages the file does not make the next
        // ones fail too.
        box.Write("keep.txt", "precious");
        EXPECT_EQ(Extract(box, "r.zip", "keep.txt", offsets[c.Index]), c.Expected) << c.What;
        EXPECT_EQ(box.Read("keep.txt"), "precious") << c.What;
    }
    const std::string archive = box.Read("r.zip");
    // The first match is the start of the central directory, since the members' names and data do
    // not contain this signature.
    const uint32_t directory = uint32_t(archive.find("PK\x01\x02"));
    // Three places without a local header: beyond the end of the archive, at a directory entry,
    // whose signature differs, and one byte into the first local header.
    for (uint32_t offset : {uint32_t(archive.size() + 10), directory, 1u}) {
        EXPECT_EQ(Extract(box, "r.zip", "keep.txt", offset), ResultBadData) << offset;
        EXPECT_EQ(box.Read("keep.txt"), "precious");
    }
    EXPECT_EQ(Extract(box, "missing.zip", "keep.txt"), ResultReadFailed);
    EXPECT_EQ(box.Read("keep.txt"), "precious");
}

// A file installed earlier, with a time of its own far from the members' stamps.
const auto InstalledTime = std::chrono::floor<std::chrono::seconds>(
    std::filesystem::file_time_type::clock::now() - std::chrono::hours(9000));

// The time is set after the write, which would otherwise replace it with the current one. It is a
// whole number of seconds, so that comparing it for equality does not depend on fractions the file
// system may drop.
void Install(const Sandbox& box, const char* name) {
    box.Write(name, "installed before");
    std::filesystem::last_write_time(box.Native(name), InstalledTime);
}

TEST(ExtractMember, AFailedReinstallLeavesTheInstalledFileAsItWas) {
    Sandbox box;
    const std::string content = PatternBytes(50000, 7);
    ZipMember wrongCrc = StoredMember("c", content);
    wrongCrc.Crc ^= 1;
    // A deflated member of one stored block, cut inside its data.
    std::string cut = BuildZip({PackedMember("r", 8, OneStoredBlock(content), content)});
    // Keeps the 30 bytes of the local header, the name of 1, the block header of 5 and 20,000 of
    // the 50,000 content bytes. The header still promises all of them, so the input ends in the
    // middle of the block.
    cut.resize(30 + 1 + 5 + 20000);
    ZipMember tooLong = PackedMember("l", 8, OneStoredBlock(content), content);
    // The CRC stays right for the 50,000 bytes, so only the declared size can make this member
    // fail.
    tooLong.UncompressedSize = 1000;
    box.Write("crc.zip", BuildZip({wrongCrc}));
    box.Write("cut.zip", cut);
    box.Write("long.zip", BuildZip({tooLong}));
    box.Write("good.zip", BuildZip({StoredMember("g", content)}));
    struct Case {
        const char* What;
        const char* Archive;
        UnzipResult Expected;
        bool ReadOnly = false;
    } cases[] = {
        {"CRC mismatch", "crc.zip", ResultCrcMismatch},
        {"archive cut short", "cut.zip", ResultReadFailed},
        {"more than declared", "long.zip", ResultBadData},
#ifndef _WIN32
        // The move over the installed file is refused, as Windows refuses to replace a
        // read-only file (Wine replaces it: the case holds on the host only).
        {"installed file read-only", "good.zip", ResultWriteFailed, true},
#endif
    };
    namespace fs = std::filesystem;
    for (const Case& c : cases) {
        // Restores content and time before each case, so that the checks after the extraction see
        // only what this case did.
        Install(box, "keep.txt");
        if (c.ReadOnly) Platform::SetAttributes(box.Path("keep.txt").c_str(), 0x01);
        EXPECT_EQ(Extract(box, c.Archive, "keep.txt"), c.Expected) << c.What;
        // Cleared whatever the case, because the next Install has to write to the file again.
        Platform::SetAttributes(box.Path("keep.txt").c_str(), 0);
        EXPECT_TRUE(box.Read("keep.txt") == "installed before") << c.What;
        EXPECT_EQ(fs::last_write_time(box.Native("keep.txt")), InstalledTime) << c.What;
        // The exact list of names would show a temporary file left behind by the failed
        // extraction.
        EXPECT_EQ(box.TopNames(), (std::vector<std::string>{"crc.zip", "cut.zip", "good.zip",
                                                            "keep.txt", "long.zip"}))
            << c.What;
    }
#ifdef _WIN32
    // Held open by another program that does not share deletion: the move is refused.
    Install(box, "keep.txt");
    {
        // The stream must stay open during the extraction; the inner block closes it before the
        // checks.
        std::ifstream held(box.Native("keep.txt"));
        ASSERT_TRUE(held.is_open());
        EXPECT_EQ(Extract(box, "good.zip", "keep.txt"), ResultWriteFailed);
    }
    EXPECT_TRUE(box.Read("keep.txt") == "installed before");
    EXPECT_EQ(fs::last_write_time(box.Native("keep.txt")), InstalledTime);
    // The four archives and the installed file.
    EXPECT_EQ(box.TopNames().size(), 5u); // no temporary file left
#endif
}

TEST(ExtractMember, ASoundReinstallReplacesTheFileAndLeavesNoOtherBehind) {
    Sandbox box;
    box.Write("n.zip", BuildZip({StoredMember("n", "new content")}));
    Install(box, "n.txt");
    // A file that bears the first temporary name is someone else's: never touched.
    box.Write("~00.tmp", "not ours");
    // The first temporary name is taken, so the extractor has to use another one and move that
    // file over the old one. The checks below cover the new content, the changed time, the
    // untouched foreign file and that no other name remains.
    ASSERT_EQ(Extract(box, "n.zip", "n.txt"), ResultOk);
    EXPECT_EQ(box.Read("n.txt"), "new content");
    EXPECT_NE(std::filesystem::last_write_time(box.Native("n.txt")), InstalledTime);
    EXPECT_EQ(box.Read("~00.tmp"), "not ours");
    EXPECT_EQ(box.TopNames(), (std::vector<std::string>{"n.txt", "n.zip", "~00.tmp"}));
}

TEST(ExtractMember, MissingFoldersAreEnteredAndCreatedOneByOne) {
    Sandbox box;
    box.Write("f.zip", BuildZip({StoredMember("f", "in the folder")}));
    ASSERT_EQ(Extract(box, "f.zip", "A\\B\\f.txt"), ResultOk);
    EXPECT_EQ(box.Read("A\\B\\f.txt"), "in the folder");
    // Entering the folders changes the current directory of the whole process, and it stays in the
    // last one. The next extractions start from A\B and still land in the box, as its paths do not
    // depend on the current directory.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), box.Native("A/B")));

    // A trailing backslash asks for a folder, so the member's content is not written. The folder
    // attribute does the same for a path without one, which is why X\Z must end up empty.
    EXPECT_EQ(Extract(box, "f.zip", "X\\Y\\"), ResultOk);
    EXPECT_TRUE(FolderExists(box.Path("X\\Y").c_str()));
    EXPECT_EQ(Extract(box, "f.zip", "X\\Z", 0, Platform::AttributeFolder), ResultOk);
    EXPECT_TRUE(FolderExists(box.Path("X\\Z").c_str()));
    EXPECT_TRUE(std::filesystem::is_empty(box.Native("X/Z")));
}

TEST(ExtractMember, OutputPathsThatCannotBeHeldAreRefusedBeforeAnythingIsCreated) {
    Sandbox box;
    box.Write("f.zip", BuildZip({StoredMember("f", "x")}));
    const std::string root = box.Path();
    // Fills the path up to 259 characters, the most that fit with a closing zero in 260. If the
    // root has 40, 219 are added; one more character must be refused.
    const std::string fits = root + std::string(259 - root.size(), 'a');
    EXPECT_EQ(ExtractMember(box.Path("f.zip").c_str(), "", 0, 0, 0, 0), ResultWriteFailed);
    EXPECT_EQ(ExtractMember(box.Path("f.zip").c_str(), (fits + "b").c_str(), 0, 0, 0, 0),
              ResultWriteFailed);
    // 259 characters fit, but not once the folder's backslash is added.
    EXPECT_EQ(
        ExtractMember(box.Path("f.zip").c_str(), fits.c_str(), Platform::AttributeFolder, 0, 0, 0),
        ResultWriteFailed);
    EXPECT_EQ(box.TopNames(), std::vector<std::string>{"f.zip"});
    // The longest path that fits is extracted (through the folder walk): the temporary
    // file's name fits beside it.
    const std::string folder(100, 'a');
    // The folder and its backslash take 101 of the 259 characters, so a root of 40 leaves 118 for
    // the name. The root must be shorter than 158, or the unsigned count would reach zero or wrap.
    const std::string longest = root + folder + "\\" + std::string(259 - root.size() - 101, 'b');
    EXPECT_EQ(ExtractMember(box.Path("f.zip").c_str(), longest.c_str(), 0, 0, 0, 0), ResultOk);
    EXPECT_EQ(box.Read(longest.substr(root.size())), "x");
    EXPECT_EQ(box.TopNames(), (std::vector<std::string>{folder, "f.zip"}));
    // Just the extracted file: the temporary one beside it is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(box.Native(folder)),
                            std::filesystem::directory_iterator()),
              1);
}

#ifndef _WIN32
// A zone away from UTC for one test, so that a stamp read as UTC would show; given as a
// rule, so that no zone database is needed.
class LocalZone {
  public:
    // The old value is copied before setenv runs, which may invalidate the pointer from getenv.
    // tzset makes the C library take up the new rule.
    explicit LocalZone(const char* rule) {
        if (const char* zone = std::getenv("TZ")) Saved = zone;
        ::setenv("TZ", rule, 1);
        ::tzset();
    }
    // A variable that was not set before must be removed, not set to an empty value, which is a
    // setting of its own; hence the optional.
    ~LocalZone() {
        if (Saved)
            ::setenv("TZ", Saved->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

  private:
    std::optional<std::string> Saved;
};
#endif

TEST(ExtractMember, TheOutputTakesTheHeadersLocalTime) {
#ifndef _WIN32
    // In POSIX rules the sign counts westward, so this is 5:30 ahead of UTC. A stamp of 12:00:30
    // wrongly read as UTC would show as 17:30:30 local time. The object needs a name: a temporary
    // would restore the zone at once.
    const LocalZone india("IST-5:30"); // under Wine the zone is the machine's
#endif
    Sandbox box;
    ZipMember member = StoredMember("t", "timed");
    // The date is in the upper half: years since 1980, month and day. The time is in the lower
    // half, with seconds in steps of two, so only an even number can be compared exactly. This
    // stamp is 0x52EE600F.
    member.DosDateTime =
        (uint32_t((2021 - 1980) << 9 | 7 << 5 | 14) << 16) | (12 << 11 | 0 << 5 | 30 / 2);
    ZipMember invalid = StoredMember("i", "untimed");
    invalid.DosDateTime = uint32_t(13 << 5 | 1) << 16; // month 13
    std::vector<uint32_t> offsets;
    box.Write("t.zip", BuildZip({member, invalid}, {}, &offsets));
    ASSERT_EQ(Extract(box, "t.zip", "t.txt"), ResultOk);
    const auto written = std::filesystem::last_write_time(box.Native("t.txt"));
    // The file clock may have an epoch of its own, so the time goes through the system clock
    // before it is broken down in the local zone.
    const std::time_t when = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            std::chrono::file_clock::to_sys(written)));
    const std::tm local = *std::localtime(&when);
    EXPECT_EQ(local.tm_year + 1900, 2021);
    EXPECT_EQ(local.tm_mon + 1, 7);
    EXPECT_EQ(local.tm_mday, 14);
    EXPECT_EQ(local.tm_hour, 12);
    EXPECT_EQ(local.tm_min, 0);
    EXPECT_EQ(local.tm_sec, 30);

    // A stamp that is no date must not fail the extraction, and the file keeps the time it was
    // written. The hour allows for differences between clocks and is still far from any time near
    // 1980.
    const auto before = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    ASSERT_EQ(Extract(box, "t.zip", "i.txt", offsets[1]), ResultOk);
    EXPECT_GT(std::filesystem::last_write_time(box.Native("i.txt")), before);
}

TEST(ExtractMember, TheCallersAttributesAreSet) {
    Sandbox box;
    box.Write("a.zip", BuildZip({StoredMember("a", "attributes")}));
    constexpr uint16_t ReadOnly = 0x01;
    ASSERT_EQ(Extract(box, "a.zip", "ro.txt", 0, ReadOnly), ResultOk);
    uint32_t attributes = 0;
    // Zero means success here; the attributes themselves come back through the second argument.
    ASSERT_EQ(Platform::GetAttributes(box.Path("ro.txt").c_str(), attributes), 0u);
    EXPECT_TRUE(attributes & ReadOnly);
    // Takes the read-only mark off again, so that the file can be removed with the sandbox.
    Platform::SetAttributes(box.Path("ro.txt").c_str(), 0);
#ifdef _WIN32
    constexpr uint16_t Hidden = 0x02;
    ASSERT_EQ(Extract(box, "a.zip", "hidden.txt", 0, Hidden), ResultOk);
    ASSERT_EQ(Platform::GetAttributes(box.Path("hidden.txt").c_str(), attributes), 0u);
    EXPECT_TRUE(attributes & Hidden);
    // The same member now comes out without the read-only mark, so the attributes follow each call
    // and not the archive.
    EXPECT_FALSE(attributes & ReadOnly);
#endif
}

} // namespace
