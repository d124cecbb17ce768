// The catalogue: recognition, the directory reader in whole and streaming mode, and the
// extract-all driver.
#include "archive/ExtractAll.h"
#include "archive/ZipRead.h"
#include "tests/support/sandbox.h"
#include "tests/support/zipwriter.h"
#include "unzip/folders.h"
#include "unzip/zipformat.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#ifndef _WIN32
#include "platform/posix/hooks.h"
#endif

namespace {

std::string SmallArchive() {
    return BuildZip({StoredMember("a.txt", "alpha"), StoredMember("b.txt", "beta")});
}

// An MS-DOS stub of imageSize bytes, its header giving that size as pages and last bytes.
std::string Stub(uint32_t lastPageBytes, uint32_t pages, size_t length) {
    std::string stub(length, '\0');
    stub[0] = 'M';
    stub[1] = 'Z';
    stub[2] = char(lastPageBytes & 0xFF);
    stub[3] = char(lastPageBytes >> 8);
    stub[4] = char(pages & 0xFF);
    stub[5] = char(pages >> 8);
    return stub;
}

// Every file and folder below the sandbox, relative to it, with "/" separators.
std::set<std::string> Contents(const Sandbox& box) {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(box.Native()))
        found.insert(std::filesystem::relative(entry.path(), box.Native()).generic_string());
    return found;
}

std::vector<std::string> Names(const std::string& archive) {
    MemberList list;
    ListMembers(archive.c_str(), list);
    std::vector<std::string> names;
    for (const auto& item : list) names.push_back(item.Name);
    return names;
}

TEST(IsZipArchive, RecognisesArchivesAndStubs) {
    Sandbox box;
    const std::string zip = SmallArchive();
    struct Case {
        const char* What;
        std::string File;
        std::string Bytes;
        bool Expected;
    } cases[] = {
        {"a plain archive", "plain.zip", zip, true},
        {"no dot in the path, though a ZIP", "plainzip", zip, false},
        {"shorter than 10 bytes", "short.zip", std::string("PK\x03\x04\0\0\0\0\0", 9), false},
        {"only an end record (an archive without members)", "empty.zip", BuildZip({}), true},
        {"stub whose size points at the archive", "stub.exe", Stub(0, 2, 1024) + zip, true},
        {"stub pointing one byte before it", "stub1.exe", Stub(0, 2, 1025) + zip, true},
        {"stub size from last-page bytes", "stub2.exe", Stub(100, 2, 612) + zip, true},
        {"stub with a page count of 0", "stub0.exe", Stub(0, 0, 1024) + zip, false},
        {"stub pointing elsewhere", "stub3.exe", Stub(0, 1, 1024) + zip, false},
        {"three bytes MZ", "mz.exe", "MZx", false},
        {"not an archive", "text.txt", "hello, world", false},
    };
    for (const Case& c : cases) {
        box.Write(c.File, c.Bytes);
        EXPECT_EQ(IsZipArchive(box.Path(c.File).c_str()), c.Expected) << c.What;
    }
    EXPECT_FALSE(IsZipArchive(box.Path("missing.zip").c_str()));
}

TEST(IsZipArchive, AFolderWithADotIsEnteredAndRefused) {
    Sandbox box;
    box.Write("pack.d\\inside.txt", "x");
    box.Write("nodot\\inside.txt", "x");
    const auto start = std::filesystem::current_path();
    EXPECT_FALSE(IsZipArchive(box.Path("nodot").c_str()));
    EXPECT_EQ(std::filesystem::current_path(), start);
    EXPECT_FALSE(IsZipArchive(box.Path("pack.d\\").c_str()));
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), box.Native("pack.d")));
}

TEST(ReadFirstEntry, FindsTheEndRecordBehindAnyComment) {
    Sandbox box;
    const std::string longComment(70000, 'c');
    struct Case {
        const char* What;
        ZipLayout Layout;
    } cases[] = {
        {"no comment", {}},
        {"comment of 4,100 bytes", {"", std::string(4100, 'x')}},
        {"comment of 70,000 bytes", {"", longComment}},
        {"record straddling two tail blocks", {"", std::string(4096 - 10, 'y')}},
    };
    for (const Case& c : cases) {
        box.Write("c.zip", BuildZip({StoredMember("one.txt", "1")}, c.Layout));
        ZipDirEntry entry{};
        ASSERT_EQ(ReadFirstEntry(box.Path("c.zip").c_str(), entry), 0) << c.What;
        EXPECT_STREQ(entry.MemberName, "one.txt") << c.What;
        EXPECT_EQ(ReadNextEntry(entry), 1) << c.What;
        EXPECT_EQ(entry.DirWindow, nullptr) << c.What;
    }
}

// An end record that declares a directory of the given size and offset and a comment of the
// given length, with nothing behind it.
std::string EndRecord(uint32_t directorySize, uint32_t directoryOffset, uint16_t commentLength) {
    std::string record = BuildZip({});
    Patch16(record, 8, 1);
    Patch16(record, 10, 1);
    Patch32(record, 12, directorySize);
    Patch32(record, 16, directoryOffset);
    Patch16(record, 20, commentLength);
    return record;
}

// The archive's end record is the one whose comment runs exactly to the end of the file.
TEST(ReadFirstEntry, TheEndRecordIsTheOneWhoseCommentEndsTheFile) {
    Sandbox box;
    const std::vector<ZipMember> readme = {StoredMember("readme.txt", "hello")};
    // A member whose data ends with an end record that declares a plausible directory and a
    // comment covering the rest of the archive: its length is found once the archive is built.
    const auto withFakeInData = [] {
        const auto build = [](uint16_t commentLength) {
            return BuildZip({StoredMember("a.txt", "data" + EndRecord(46, 0, commentLength)),
                             StoredMember("b.txt", "y")});
        };
        const std::string probe = build(0);
        return build(uint16_t(probe.size() - probe.find("PK\x05\x06") - 22));
    };
    // A second archive in the comment, with the offsets of its place in the file: read, it
    // would be whole.
    const size_t commentAt = BuildZip(readme).size();
    const std::string hidden =
        BuildZip({StoredMember("payload.txt", "evil")}, {std::string(commentAt, '\0'), ""})
            .substr(commentAt);
    std::string pastEnd = BuildZip(readme, {"", "abc"});
    Patch16(pastEnd, pastEnd.size() - 5, 10);
    struct Case {
        const char* What;
        std::string Archive;
        std::vector<std::string> Names; // empty: the archive is damaged
    } cases[] = {
        {"a second archive in the comment", BuildZip(readme, {"", hidden}), {"readme.txt"}},
        {"a signature and 18 bytes at the comment's end",
         BuildZip(readme, {"", "PK\x05\x06" + std::string(18, '\0')}),
         {"readme.txt"}},
        {"an end record in a member's data whose comment runs to the end",
         withFakeInData(),
         {"a.txt", "b.txt"}},
        {"bytes behind the comment", BuildZip(readme, {"", "abc"}) + "junk", {"readme.txt"}},
        {"a comment that runs past the end", pastEnd, {}},
    };
    for (const Case& c : cases) {
        box.Write("e.zip", c.Archive);
        ZipDirEntry entry{};
        const int32_t first = ReadFirstEntry(box.Path("e.zip").c_str(), entry);
        CloseDirectory(entry);
        EXPECT_EQ(first, c.Names.empty() ? ReadCommentPastTheEnd : 0) << c.What;
        MemberList list;
        ListingEnd end;
        EXPECT_EQ(ListMembers(box.Path("e.zip").c_str(), list, end), !c.Names.empty()) << c.What;
        EXPECT_EQ(Names(box.Path("e.zip")), c.Names) << c.What;
        EXPECT_TRUE(c.Names.empty() || end.Complete) << c.What;
    }
}

TEST(ReadFirstEntry, ResultCodes) {
    Sandbox box;
    std::string beyond = SmallArchive();
    beyond[beyond.size() - 6] = char(0xF0); // directory offset far beyond the end record
    struct Case {
        const char* What;
        std::string Bytes;
        int32_t Expected;
    } cases[] = {
        {"empty file", "", -1},
        {"no end record", std::string(5000, 'z'), -1},
        {"end record only", BuildZip({}), -2},
        {"directory offset beyond the record", beyond, -1},
        {"directory starting at the end record", std::string(100, 'p') + BuildZip({}), 1},
    };
    for (const Case& c : cases) {
        box.Write("r.zip", c.Bytes);
        ZipDirEntry entry{};
        EXPECT_EQ(ReadFirstEntry(box.Path("r.zip").c_str(), entry), c.Expected) << c.What;
        EXPECT_EQ(entry.DirWindow, nullptr) << c.What;
        EXPECT_EQ(ReadNextEntry(entry), -2) << c.What;
    }
    ZipDirEntry entry{};
    EXPECT_EQ(ReadFirstEntry(box.Path("missing.zip").c_str(), entry), -1);
}

TEST(ReadFirstEntry, FillsTheEntryFields) {
    Sandbox box;
    ZipMember dos = StoredMember("dir/sub/name.txt", "content");
    dos.ExternalAttributes = 0x21;
    dos.Comment = "a file comment that is stepped over";
    dos.Extra = "extra!";
    ZipMember unix = StoredMember("unix.txt", "u");
    unix.Host = 3;
    unix.ExternalAttributes = 0x81A40021;
    ZipMember longName = StoredMember(std::string(300, 'n'), "l");
    std::vector<uint32_t> offsets;
    box.Write("f.zip", BuildZip({dos, unix, longName, StoredMember("last", "")}, {}, &offsets));

    ZipDirEntry entry{};
    ASSERT_EQ(ReadFirstEntry(box.Path("f.zip").c_str(), entry), 0);
    EXPECT_STREQ(entry.MemberName, "dir\\sub\\name.txt");
    EXPECT_EQ(entry.DosAttributes, 0x21);
    EXPECT_EQ(entry.Crc32, ReferenceCrc32("content"));
    EXPECT_EQ(entry.CompressedSize, 7u);
    EXPECT_EQ(entry.UncompressedSize, 7u);
    EXPECT_EQ(entry.ModDateTime, SampleDosDateTime);
    EXPECT_EQ(entry.LocalHeaderOffset, offsets[0]);
    ASSERT_EQ(ReadNextEntry(entry), 0);
    EXPECT_STREQ(entry.MemberName, "unix.txt");
    EXPECT_EQ(entry.DosAttributes, 0);
    EXPECT_EQ(entry.NameFault, nullptr);
    ASSERT_EQ(ReadNextEntry(entry), 0);
    EXPECT_NE(entry.NameFault, nullptr) << "a name longer than a path is refused, not cut";
    ASSERT_EQ(ReadNextEntry(entry), 0);
    EXPECT_STREQ(entry.MemberName, "last");
    EXPECT_EQ(entry.NameFault, nullptr);
    EXPECT_EQ(entry.LocalHeaderOffset, offsets[3]);
    EXPECT_EQ(ReadNextEntry(entry), 1);
}

// A name is listed whole, or refused as longer than a path (and shown cut).
void ExpectListedAs(const std::string& listed, const char* fault, const std::string& stored,
                    size_t span) {
    EXPECT_EQ(fault != nullptr, stored.size() > 259) << span;
    if (stored.size() <= 259)
        EXPECT_EQ(listed, stored) << span;
    else
        EXPECT_TRUE(stored.starts_with(listed)) << span;
}

// Members with names padded so that the directory's span is exactly span bytes.
std::vector<ZipMember> MembersWithSpan(size_t count, size_t span) {
    const size_t perEntry = (span - 4) / count, names = perEntry - 46;
    std::vector<ZipMember> members;
    for (size_t i = 0; i < count; i++) {
        std::string name = std::to_string(i) + "_";
        const size_t extra = i == 0 ? (span - 4) - perEntry * count : 0;
        name += std::string(names + extra - name.size(), 'x');
        members.push_back(StoredMember(name, ""));
    }
    return members;
}

TEST(ReadFirstEntry, WholeAndStreamingDirectories) {
    Sandbox box;
    for (size_t span : {DirStreamWindow - 1, DirStreamWindow, DirStreamWindow + 1, 300000u}) {
        const auto members = MembersWithSpan(250, span);
        box.Write("s.zip", BuildZip(members));
        ZipDirEntry entry{};
        ASSERT_EQ(ReadFirstEntry(box.Path("s.zip").c_str(), entry), 0) << span;
        EXPECT_EQ(entry.DirWindowSize, std::min<size_t>(span, DirStreamWindow)) << span;
        size_t listed = 0;
        do {
            ASSERT_LT(listed, members.size());
            ExpectListedAs(entry.MemberName, entry.NameFault, members[listed].Name, span);
            listed++;
        } while (ReadNextEntry(entry) == 0);
        EXPECT_EQ(listed, members.size()) << span;
    }
}

TEST(ListMembers, ManyThousandsOfEntriesStreamedWithHeadersStraddlingTheWindow) {
    Sandbox box;
    std::vector<ZipMember> members;
    for (int i = 0; i < 12000; i++)
        members.push_back(StoredMember("member-" + std::to_string(i) + ".txt", ""));
    box.Write("many.zip", BuildZip(members));
    MemberList list;
    ListMembers(box.Path("many.zip").c_str(), list);
    ASSERT_EQ(list.size(), members.size());
    for (size_t i = 0; i < list.size(); i += 997) EXPECT_EQ(list[i].Name, members[i].Name);
    EXPECT_EQ(list.back().Name, members.back().Name);
}

TEST(ListMembers, ADamagedDirectoryEndsTheListingAtTheBadHeader) {
    Sandbox box;
    std::vector<uint32_t> offsets;
    std::string archive = BuildZip(
        {StoredMember("a", "1"), StoredMember("b", "2"), StoredMember("c", "3")}, {}, &offsets);
    const size_t second = archive.find("PK\x01\x02", archive.find("PK\x01\x02") + 1);
    archive[second + 2] = 9;
    box.Write("d.zip", archive);
    EXPECT_EQ(Names(box.Path("d.zip")), std::vector<std::string>{"a"});
}

// A central header of 46 + name bytes that declares a file comment of commentLength bytes.
std::string CentralHeader(std::string_view name, uint16_t commentLength) {
    std::string header(Zip::CentralHeaderSize, '\0');
    header.replace(0, 4, "PK\x01\x02");
    Patch16(header, Zip::Central::NameLength, uint16_t(name.size()));
    Patch16(header, Zip::Central::CommentLength, commentLength);
    return header + std::string(name);
}

// 200,048 bytes: a 30-byte local header, then a directory whose span is exactly the streaming
// window, 200,000 bytes: 1,999 headers of 100 bytes, and a copy of the first one that
// declares a comment and so runs past the span into the end record. Once listed without end.
std::string HeaderRunningPastTheSpan() {
    std::string archive = std::string("PK\x03\x04", 4) + std::string(26, '\0');
    for (int i = 0; i < 1999; i++) {
        std::string name = std::to_string(i) + "_";
        archive += CentralHeader(name + std::string(54 - name.size(), 'x'), 0);
    }
    archive += CentralHeader("0_" + std::string(52, 'x'), 100).substr(0, 96);
    std::string end(Zip::EndRecordSize, '\0');
    end.replace(0, 4, "PK\x05\x06");
    Patch32(end, 12, 199996); // the directory's size
    Patch32(end, Zip::End::DirectoryOffset, 30);
    return archive + end;
}

TEST(ReadFirstEntry, AHeaderRunningPastTheSpanEndsAStreamedDirectory) {
    Sandbox box;
    const std::string archive = HeaderRunningPastTheSpan();
    ASSERT_EQ(archive.size(), 200048u);
    box.Write("loop.zip", archive);
    ZipDirEntry entry{};
    ASSERT_EQ(ReadFirstEntry(box.Path("loop.zip").c_str(), entry), 0);
    EXPECT_EQ(entry.DirWindowSize, DirStreamWindow);
    size_t listed = 1;
    // Bounded here, so that a reader that loops fails instead of hanging the test.
    while (listed <= DirStreamWindow / 46 && ReadNextEntry(entry) == 0) {
        EXPECT_TRUE(std::string(entry.MemberName).starts_with(std::to_string(listed) + "_x"))
            << listed;
        listed++;
    }
    EXPECT_EQ(listed, 1999u);
    EXPECT_EQ(entry.DirWindow, nullptr);
}

// A name, an extra field and a comment may each take 65,535 bytes: a header of up to 196,651
// bytes, read whole or streamed, straddling the window's refills.
TEST(ListMembers, HeadersUpToTheLongestTheFormatAllows) {
    Sandbox box;
    // One extra block of another kind than ZIP64, filling length bytes.
    const auto extra = [](uint16_t length) {
        std::string field(length, 'e');
        Patch16(field, 0, 0xCAFE);
        Patch16(field, 2, uint16_t(length - 4));
        return field;
    };
    std::vector<ZipMember> fillers; // 80 headers of 86 bytes before the long one
    for (int i = 0; i < 80; i++)
        fillers.push_back(StoredMember("f/" + std::to_string(1000 + i) + std::string(34, 'f'), ""));
    struct Case {
        const char* What;
        std::string Name;
        std::string Extra;
        std::string Comment;
        bool Streamed;
    } cases[] = {
        {"a header of 64,001 bytes", "long.txt", "", std::string(64001 - 46 - 8, 'c'), false},
        {"an extra field and a comment of 65,535 bytes", "long.txt", extra(65535),
         std::string(65535, 'c'), false},
        {"all three of 65,535 bytes", std::string(65535, 'n'), extra(65535),
         std::string(65535, 'c'), true},
    };
    for (const Case& c : cases) {
        ZipMember member = StoredMember(c.Name, "long one");
        member.Extra = c.Extra;
        member.Comment = c.Comment;
        std::vector<ZipMember> members = fillers;
        members.insert(members.end(),
                       {StoredMember("a.txt", "a"), member, StoredMember("z.txt", "z")});
        box.Write("long.zip", BuildZip(members));
        ZipDirEntry entry{};
        ASSERT_EQ(ReadFirstEntry(box.Path("long.zip").c_str(), entry), 0) << c.What;
        EXPECT_EQ(entry.DirWindowSize == DirStreamWindow, c.Streamed) << c.What;
        CloseDirectory(entry);
        MemberList list;
        ListingEnd end;
        ASSERT_TRUE(ListMembers(box.Path("long.zip").c_str(), list, end)) << c.What;
        EXPECT_TRUE(end.Complete) << c.What;
        ASSERT_EQ(list.size(), 83u) << c.What;
        EXPECT_EQ(list[81].StoredName, c.Name) << c.What;
        EXPECT_EQ(list[82].Name, "z.txt") << c.What;
        // Windows removes no folder that is current, and the folder walk enters "out".
        std::filesystem::current_path(box.Native());
        std::filesystem::remove_all(box.Native("out"));
        // The name of 65,535 bytes is refused for its length; the others are extracted.
        const bool longName = c.Name.size() > 259;
        EXPECT_EQ(ExtractAll(box.Path("long.zip").c_str(), box.Path("out\\").c_str()),
                  longName ? 1 : 0)
            << c.What;
        EXPECT_EQ(box.Read("out\\z.txt"), "z") << c.What;
        if (!longName) {
            EXPECT_EQ(box.Read("out\\long.txt"), "long one") << c.What;
        }
    }
}

TEST(ListMembers, NoEntryReachesPastTheDirectory) {
    Sandbox box;
    // The last header declares a comment that runs through the end record into the
    // archive's comment: it lies partly outside the directory and is not listed.
    for (size_t span : {20000u, 70000u}) {
        const auto members = MembersWithSpan(250, span);
        std::string archive = BuildZip(members, {"", std::string(500, 'c')});
        Patch16(archive, CentralHeaderAt(archive, 249) + Zip::Central::CommentLength, 200);
        box.Write("past.zip", archive);
        const auto names = Names(box.Path("past.zip"));
        ASSERT_EQ(names.size(), 249u) << span;
        EXPECT_EQ(names.back(), members[248].Name) << span;
    }
}

#ifndef _WIN32
TEST(ListMembers, ShortReadsListTheSameEntries) {
    for (size_t span : {20000u, 200000u}) {
        Sandbox box;
        const auto members = MembersWithSpan(200, span);
        box.Write("s.zip", BuildZip(members));
        Platform::Hooks::OnRead = [](uint32_t& count) {
            count = std::min<uint32_t>(count, 777);
            return 0u;
        };
        MemberList list;
        EXPECT_TRUE(ListMembers(box.Path("s.zip").c_str(), list)) << span;
        ASSERT_EQ(list.size(), members.size()) << span;
        for (size_t i = 0; i < list.size(); i++)
            ExpectListedAs(list[i].Name, list[i].NameFault, members[i].Name, span);
    }
}
#endif

TEST(ListMembers, Zip64EntriesAreMarkedAndRefused) {
    Sandbox box;
    const std::string timestamp("UT\x05\x00\x01\x00\x00\x00\x00", 9);
    const std::string zip64("\x01\x00\x08\x00\x00\x00\x00\x00\x01\x00\x00\x00", 12);
    struct Case {
        const char* What;
        int Field; // a field of the central header set to 0xFFFFFFFF, or -1
        std::string Extra;
        bool Zip64;
    } cases[] = {
        {"compressed size of 0xFFFFFFFF", Zip::Central::CompressedSize, "", true},
        {"uncompressed size of 0xFFFFFFFF", Zip::Central::UncompressedSize, "", true},
        {"local offset of 0xFFFFFFFF", Zip::Central::LocalHeaderOffset, "", true},
        {"a ZIP64 extra field after another", -1, timestamp + zip64, true},
        {"another extra field only", -1, timestamp, false},
    };
    for (const Case& c : cases) {
        ZipMember marked = StoredMember("big.bin", "content");
        marked.Extra = c.Extra;
        std::string archive =
            BuildZip({StoredMember("a.txt", "a"), marked, StoredMember("z.txt", "z")});
        if (c.Field >= 0) Patch32(archive, CentralHeaderAt(archive, 1) + c.Field, 0xFFFFFFFF);
        box.Write("z64.zip", archive);

        MemberList list;
        ASSERT_TRUE(ListMembers(box.Path("z64.zip").c_str(), list)) << c.What;
        ASSERT_EQ(list.size(), 3u) << c.What;
        EXPECT_FALSE(list[0].Zip64 || list[2].Zip64) << c.What;
        EXPECT_EQ(list[1].Zip64, c.Zip64) << c.What;
        const char* reason = RefusalReason(list[1], "");
        EXPECT_EQ(reason != nullptr && std::string(reason).find("ZIP64") != std::string::npos,
                  c.Zip64)
            << c.What;

        EXPECT_EQ(ExtractAll(box.Path("z64.zip").c_str(), box.Path("out\\").c_str()),
                  c.Zip64 ? 1 : 0)
            << c.What;
        EXPECT_EQ(box.Read("out\\a.txt"), "a") << c.What;
        EXPECT_EQ(box.Read("out\\z.txt"), "z") << c.What;
        EXPECT_EQ(box.Exists("out\\big.bin"), !c.Zip64) << c.What;
        std::filesystem::remove_all(box.Native("out"));
    }
}

TEST(ReadFirstEntry, AnArchiveWithAZip64EndRecordIsNotRead) {
    Sandbox box;
    std::string archive = BuildZip({StoredMember("a.txt", "a")});
    // The ZIP64 end-of-central-directory locator, just before the end record.
    const std::string locator = std::string("PK\x06\x07", 4) + std::string(16, '\0');
    archive.insert(archive.size() - Zip::EndRecordSize, locator);
    box.Write("z64.zip", archive);
    ZipDirEntry entry{};
    EXPECT_EQ(ReadFirstEntry(box.Path("z64.zip").c_str(), entry), ReadZip64Archive);
    EXPECT_EQ(entry.DirWindow, nullptr);
    MemberList list;
    EXPECT_FALSE(ListMembers(box.Path("z64.zip").c_str(), list));
    EXPECT_TRUE(list.empty());
}

TEST(ForceFolders, CreatesMissingParentsAndStopsAtTheFirstThatExists) {
    Sandbox box;
    ForceFolders(box.Path("A\\B\\C\\").c_str());
    EXPECT_TRUE(FolderExists(box.Path("A\\B\\C").c_str()));
    EXPECT_FALSE(FolderExists(box.Path("A\\B\\C\\D").c_str()));
    ForceFolders("");
    ForceFolders("C:\\");
    box.Write("file", "x");
    EXPECT_FALSE(FolderExists(box.Path("file").c_str()));
}

TEST(ExtractAll, ExtractsEveryMemberBelowTheFolder) {
    Sandbox box;
    ZipMember folder = StoredMember("docs/", "");
    box.Write("p.zip",
              BuildZip({StoredMember("root.txt", "root"), folder,
                        StoredMember("docs/inner/deep.txt", "deep"),
                        StoredMember("twice.txt", "first"), StoredMember("twice.txt", "second")}));
    // The second "twice.txt" is refused: Windows would keep one file of the two.
    EXPECT_EQ(ExtractAll(box.Path("p.zip").c_str(), box.Path("out\\dest\\").c_str()), 1);
    EXPECT_EQ(box.Read("out\\dest\\root.txt"), "root");
    EXPECT_TRUE(FolderExists(box.Path("out\\dest\\docs").c_str()));
    EXPECT_EQ(box.Read("out\\dest\\docs\\inner\\deep.txt"), "deep");
    EXPECT_EQ(box.Read("out\\dest\\twice.txt"), "first");
}

TEST(ExtractAll, WritesTheSafeMembersOnlyAndNothingAnywhereElse) {
    Sandbox box;
    // Names that leave the folder, name a device or that Windows would write under another
    // name, between good members. The destination lies two levels down, so that each escape
    // tried here would land inside the sandbox, where the comparison below sees it.
    const std::set<std::string> refused = {
        "..\\up.txt",      "a\\..\\..\\up2.txt", "\\rooted.txt", "C:drive.txt", "NUL",
        "aux.txt",         "sub\\COM1.log",      "CONOUT$",      "trail. ",     "dots...",
        "sub\\.. \\x.txt", "two\\\\slashes.txt", "ctl\x01.txt",  "what?.txt",   "dir.\\",
        "nul .txt"};
    std::vector<ZipMember> members = {StoredMember("first.txt", "first"),
                                      StoredMember("ok..name.txt", "fine")};
    for (const std::string& name : refused) {
        std::string stored = name;
        std::replace(stored.begin(), stored.end(), '\\', '/');
        members.push_back(StoredMember(stored, "must not be written"));
    }
    members.push_back(StoredMember("docs/", ""));
    members.push_back(StoredMember("docs/last.txt", "last"));
    box.Write("p.zip", BuildZip(members));

    EXPECT_EQ(ExtractAll(box.Path("p.zip").c_str(), box.Path("in\\dest\\").c_str()),
              int32_t(refused.size()))
        << "every refused name counts as not extracted";
    EXPECT_EQ(Contents(box), (std::set<std::string>{"p.zip", "in", "in/dest", "in/dest/first.txt",
                                                    "in/dest/ok..name.txt", "in/dest/docs",
                                                    "in/dest/docs/last.txt"}));
    EXPECT_EQ(box.Read("in\\dest\\docs\\last.txt"), "last");

    MemberList list;
    ASSERT_TRUE(ListMembers(box.Path("p.zip").c_str(), list));
    std::set<std::string> skipped;
    for (const MemberListItem& item : list) {
        UnzipResult result = ResultOk;
        if (!ExtractListedMember(box.Path("p.zip").c_str(), box.Path("in\\dest\\").c_str(), item,
                                 result)) {
            EXPECT_NE(RefusalReason(item, box.Path("in\\dest\\").c_str()), nullptr) << item.Name;
            skipped.insert(item.Name);
        } else {
            EXPECT_EQ(RefusalReason(item, box.Path("in\\dest\\").c_str()), nullptr) << item.Name;
        }
    }
    EXPECT_EQ(skipped, refused);
}

TEST(ExtractAll, AnArchiveBehindAStubIsExtracted) {
    Sandbox box;
    const std::string stub = Stub(0, 1, 512);
    box.Write("setup.exe", BuildZip({StoredMember("in-stub.txt", "found")}, {stub, ""}));
    EXPECT_EQ(ExtractAll(box.Path("setup.exe").c_str(), box.Path("dest\\").c_str()), 0);
    EXPECT_EQ(box.Read("dest\\in-stub.txt"), "found");
}

TEST(ExtractAll, NotAnArchiveLeavesNoFolderOfItsOwn) {
    Sandbox box;
    box.Write("junk.zip", "this is no archive at all");
    box.Write("P\\kept.txt", "there before");
    EXPECT_EQ(ExtractAll(box.Path("junk.zip").c_str(), box.Path("P\\Q\\R\\").c_str()),
              ArchiveUnreadable);
    EXPECT_FALSE(box.Exists("P\\Q"));
    EXPECT_EQ(box.Read("P\\kept.txt"), "there before");
}

} // namespace
