// Every member is what the directory says: the local record must agree with the directory
// entry, a stream stops at its declared compressed size, no two members share bytes, a
// damaged directory refuses the archive, and data descriptors come with or without their
// signature. Each fixture is built here and patched byte by byte where it lies.
#include "archive/ExtractAll.h"
#include "archive/ZipRead.h"
#include "tests/support/bitwriter.h"
#include "tests/support/imploder.h"
#include "tests/support/reducer.h"
#include "tests/support/sandbox.h"
#include "tests/support/shrinker.h"
#include "tests/support/zipwriter.h"
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

size_t EndRecordAt(const std::string& archive) {
    return archive.rfind("PK\x05\x06");
}

// A deflate stream of one fixed-code block holding content as literals: 8-bit codes for
// bytes 0 to 143, 9-bit codes for 144 to 255, and the 7-bit end of block.
std::string FixedLiterals(const std::string& content) {
    BitWriter w;
    w.Put(1, 1); // the last block
    w.Put(1, 2); // fixed codes
    for (const char c : content) {
        const auto byte = uint8_t(c);
        if (byte < 144)
            w.PutCode(0x30 + byte, 8);
        else
            w.PutCode(0x190 + byte - 144, 9);
    }
    w.PutCode(0, 7);
    return w.Data();
}

// Removes the sandbox's "out" folder. The extractor's folder walk leaves the current folder
// inside it, and Windows removes no folder that is current: the sandbox becomes current.
void ClearOut(const Sandbox& box) {
    std::filesystem::current_path(box.Native());
    std::filesystem::remove_all(box.Native("out"));
}

// The files and folders below the sandbox's "out" folder, relative to it.
std::vector<std::string> Extracted(const Sandbox& box) {
    std::vector<std::string> found;
    if (!std::filesystem::exists(box.Native("out"))) return found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(box.Native("out")))
        found.push_back(
            std::filesystem::relative(entry.path(), box.Native("out")).generic_string());
    std::sort(found.begin(), found.end());
    return found;
}

// The reason that ExtractAll's driver gives for the whole archive, listed as it lists it.
std::string ArchiveReason(const Sandbox& box, const std::string& file) {
    MemberList list;
    ListingEnd end;
    if (!ListMembers(box.Path(file).c_str(), list, end)) return "unlisted";
    return ArchiveRefusal(box.Path(file).c_str(), list, end);
}

// The refusal reason of the member named name, or "" when it is not refused.
std::string MemberReason(const Sandbox& box, const std::string& file, const std::string& name) {
    MemberList list;
    ListMembers(box.Path(file).c_str(), list);
    for (const MemberListItem& item : list)
        if (item.Name == name) {
            const char* reason = MemberRefusal(box.Path(file).c_str(), item, "");
            return reason ? reason : "";
        }
    return "not listed";
}

// Three members, the middle one deflated and one with a data descriptor after it.
struct Sample {
    std::string Archive;
    std::vector<uint32_t> Offsets;
};
Sample ThreeMembers() {
    const std::string content = "Combien font 6 x 7 ? " + PatternBytes(80);
    ZipMember streamed = StoredMember("d.bin", "descriptor follows");
    streamed.Flags = 8;
    Sample sample;
    sample.Archive = BuildZip({StoredMember("a.txt", "alpha"),
                               PackedMember("m.bin", 8, FixedLiterals(content), content), streamed,
                               StoredMember("z.txt", "zeta")},
                              {}, &sample.Offsets);
    return sample;
}

TEST(LocalRecord, MustAgreeWithTheDirectoryEntry) {
    Sandbox box;
    const Sample sample = ThreeMembers();
    const uint32_t m = sample.Offsets[1], d = sample.Offsets[2];
    const size_t mCentral = CentralHeaderAt(sample.Archive, 1);
    // d.bin: 30 + 5 name bytes and 18 data bytes, then "PK\7\8" and the descriptor's CRC.
    const size_t dDescriptorCrc = d + 30 + 5 + 18 + 4;
    struct Case {
        const char* What;
        std::function<void(std::string&)> Patch;
        const char* Member;
        const char* Reason; // a part of the member's refusal reason
    } cases[] = {
        {"local uncompressed size of 10 MiB", [&](std::string& a) { Patch32(a, m + 22, 10 << 20); },
         "m.bin", "local header's sizes differ"},
        {"local compressed size 1,000 more",
         [&](std::string& a) { Patch32(a, m + 18, uint32_t(a[m + 18]) + 1000); }, "m.bin",
         "local header's sizes differ"},
        {"local name of another byte", [&](std::string& a) { a[m + 30] = 'n'; }, "m.bin",
         "name differs"},
        {"local method stored", [&](std::string& a) { Patch16(a, m + 8, 0); }, "m.bin",
         "method differs"},
        {"local CRC", [&](std::string& a) { a[m + 14] ^= 1; }, "m.bin", "local header's CRC"},
        {"local encryption bit", [&](std::string& a) { a[m + 6] |= 1; }, "m.bin", "encryption"},
        {"local data-descriptor bit set", [&](std::string& a) { a[m + 6] |= 8; }, "m.bin",
         "data-descriptor flag"},
        {"local data-descriptor bit cleared", [&](std::string& a) { a[d + 6] &= ~8; }, "d.bin",
         "data-descriptor flag"},
        {"local UTF-8 bit", [&](std::string& a) { a[m + 7] |= 8; }, "m.bin", "UTF-8 flag"},
        {"no local header at the offset", [&](std::string& a) { Patch32(a, mCentral + 42, m + 1); },
         "m.bin", "no local header"},
        {"descriptor CRC", [&](std::string& a) { a[dDescriptorCrc] ^= 1; }, "d.bin",
         "data descriptor's CRC"},
        {"the last record runs into the directory",
         [&](std::string& a) {
             const size_t z = sample.Offsets[3];
             const size_t zCentral = CentralHeaderAt(a, 3);
             for (const size_t field : {z + 18, z + 22, zCentral + 20, zCentral + 24})
                 Patch32(a, field, 40);
         },
         "z.txt", "runs into the central directory"},
    };
    for (const Case& c : cases) {
        std::string archive = sample.Archive;
        c.Patch(archive);
        box.Write("p.zip", archive);
        ClearOut(box);
        EXPECT_NE(MemberReason(box, "p.zip", c.Member).find(c.Reason), std::string::npos)
            << c.What << ": " << MemberReason(box, "p.zip", c.Member);
        EXPECT_EQ(ExtractAll(box.Path("p.zip").c_str(), box.Path("out\\").c_str()), 1) << c.What;
        std::vector<std::string> written = {"a.txt", "d.bin", "m.bin", "z.txt"};
        std::erase(written, c.Member);
        EXPECT_EQ(Extracted(box), written) << c.What;
    }
    box.Write("p.zip", sample.Archive);
    ClearOut(box);
    EXPECT_EQ(ExtractAll(box.Path("p.zip").c_str(), box.Path("out\\").c_str()), 0);
    EXPECT_EQ(box.Read("out\\d.bin"), "descriptor follows");
}

// Flag bits 1 and 2 choose an imploded member's dictionary and trees: the directory's choice
// is the one decoded, and a local header that says otherwise is refused. For other methods
// the bits only tell how hard the writer worked, and may differ.
TEST(LocalRecord, AnImplodedMembersOptionsAreTheDirectorys) {
    Sandbox box;
    const std::string content = PatternBytes(6000, 11);
    ZipMember imploded = PackedMember("i.bin", 6, Implode(content), content);
    imploded.Flags = ImplodeFlags({});
    std::vector<uint32_t> offsets;
    const std::string sound = BuildZip(
        {imploded, PackedMember("d.bin", 8, FixedLiterals(content), content)}, {}, &offsets);
    struct Case {
        const char* What;
        size_t LocalFlags;
        uint16_t Flags;
        const char* Member;
        bool Refused;
    } cases[] = {
        {"imploded, local 4 KiB without a literal tree", offsets[0] + 6, 0, "i.bin", true},
        {"imploded, local 4 KiB", offsets[0] + 6, 4, "i.bin", true},
        {"imploded, local without a literal tree", offsets[0] + 6, 2, "i.bin", true},
        {"deflated, local bits 1 and 2", offsets[1] + 6, 6, "d.bin", false},
    };
    for (const Case& c : cases) {
        std::string archive = sound;
        Patch16(archive, c.LocalFlags, c.Flags);
        box.Write("i.zip", archive);
        ClearOut(box);
        EXPECT_EQ(MemberReason(box, "i.zip", c.Member).find("implode options") != std::string::npos,
                  c.Refused)
            << c.What;
        EXPECT_EQ(ExtractAll(box.Path("i.zip").c_str(), box.Path("out\\").c_str()), c.Refused)
            << c.What;
        // Given the directory entry, the extractor decodes by its options whatever the local
        // header says.
        const DeclaredMember directory{uint32_t(imploded.Data.size()), uint32_t(content.size()),
                                       imploded.Crc, imploded.Flags};
        EXPECT_EQ(TestMember(box.Path("i.zip").c_str(), 0, &directory), ResultOk) << c.What;
    }
}

// Streaming writers (7-Zip from a pipe, Python's zipfile with force_zip64) put a plain
// entry's sizes in a ZIP64 field of the local header, or in a descriptor of 8-byte sizes:
// taken when they are the directory's, refused with their reason when they are not.
TEST(LocalRecord, Zip64SizesOfAPlainEntryAreTakenWhenTheyAreTheDirectorys) {
    Sandbox box;
    const std::string content = PatternBytes(3000, 6);
    // m.bin's local header: its ZIP64 block's data at 39 (the uncompressed size, then the
    // compressed one at 47), its data at 55.
    constexpr size_t Block = 35, Uncompressed = 39, Compressed = 47, Data = 55;
    const std::string stream = FixedLiterals(content);
    struct Case {
        const char* What;
        bool Deflated;
        uint16_t Flags;
        bool Unsigned;
        std::function<void(std::string&)> Patch;
        const char* Reason; // nullptr: extracted
    } cases[] = {
        {"local ZIP64 sizes, stored", false, 0, false, nullptr, nullptr},
        {"local ZIP64 sizes, deflated", true, 0, false, nullptr, nullptr},
        {"8-byte descriptor, signed, deflated", true, 8, false, nullptr, nullptr},
        {"8-byte descriptor, unsigned, stored", false, 8, true, nullptr, nullptr},
        {"local ZIP64 compressed size one more", true, 0, false,
         [&](std::string& a) { Patch32(a, Compressed, uint32_t(stream.size() + 1)); },
         "local header's sizes differ"},
        {"local ZIP64 uncompressed size of 2 GiB", false, 0, false,
         [&](std::string& a) { Patch32(a, Uncompressed, 0x80000000); },
         "local header's sizes differ"},
        {"local ZIP64 size in the high half", false, 0, false,
         [&](std::string& a) { a[Compressed + 4] = 1; }, "local header's sizes differ"},
        {"local ZIP64 field of one size", false, 0, false,
         [&](std::string& a) { Patch16(a, Block + 2, 8); }, "ZIP64 field is too short"},
        {"8-byte descriptor's compressed size one more", true, 8, false,
         [&](std::string& a) { Patch32(a, Data + stream.size() + 8, uint32_t(stream.size() + 1)); },
         "data descriptor's sizes differ"},
    };
    for (const Case& c : cases) {
        ZipMember member =
            c.Deflated ? PackedMember("m.bin", 8, stream, content) : StoredMember("m.bin", content);
        member.LocalZip64 = true;
        member.Flags = c.Flags;
        member.UnsignedDescriptor = c.Unsigned;
        std::string archive = BuildZip({member, StoredMember("z", "z")});
        ASSERT_EQ(archive.compare(Data, 3, member.Data, 0, 3), 0) << c.What;
        if (c.Patch) c.Patch(archive);
        box.Write("z64.zip", archive);
        ClearOut(box);
        const std::string reason = MemberReason(box, "z64.zip", "m.bin");
        if (c.Reason) {
            EXPECT_NE(reason.find(c.Reason), std::string::npos) << c.What << ": " << reason;
        } else {
            EXPECT_EQ(reason, "") << c.What;
        }
        EXPECT_EQ(ExtractAll(box.Path("z64.zip").c_str(), box.Path("out\\").c_str()),
                  c.Reason ? 1 : 0)
            << c.What;
        EXPECT_EQ(box.Exists("out\\m.bin"), !c.Reason) << c.What;
        if (!c.Reason) {
            EXPECT_TRUE(box.Read("out\\m.bin") == content) << c.What;
        }
        EXPECT_EQ(box.Read("out\\z"), "z") << c.What;
    }
}

TEST(LocalRecord, AnEntryPointingAtAnotherMembersHeaderIsRefused) {
    Sandbox box;
    // The second entry points at the first member's local header: as a member of its own it
    // would be the first one's bytes under its own name.
    const std::string big = PatternBytes(4163);
    std::string archive =
        BuildZip({StoredMember("small.txt", PatternBytes(68)), StoredMember("big.bin", big)});
    Patch32(archive, CentralHeaderAt(archive, 1) + 42, 0);
    box.Write("p.zip", archive);
    EXPECT_NE(MemberReason(box, "p.zip", "big.bin").find("name differs"), std::string::npos);
    EXPECT_NE(ArchiveReason(box, "p.zip").find("share bytes"), std::string::npos);
    EXPECT_EQ(ExtractAll(box.Path("p.zip").c_str(), box.Path("out\\").c_str()), ArchiveDamaged);
    EXPECT_EQ(Extracted(box), std::vector<std::string>{});
}

struct MethodCase {
    const char* Name;
    std::function<ZipMember(const std::string&)> Make;
    // Shrunk data has no end of its own: it stops at its size, and the CRC of the shorter
    // output refuses it.
    UnzipResult Cut = ResultBadData;
};
const MethodCase Methods[] = {
    {"deflated", [](const std::string& c) { return PackedMember("m", 8, FixedLiterals(c), c); }},
    {"imploded",
     [](const std::string& c) {
         ZipMember member = PackedMember("m", 6, Implode(c), c);
         member.Flags = ImplodeFlags({});
         return member;
     }},
    {"reduced", [](const std::string& c) { return PackedMember("m", 5, Reduce(c), c); }},
    {"shrunk", [](const std::string& c) { return PackedMember("m", 1, Shrink(c), c); },
     ResultCrcMismatch},
};

TEST(InputBound, AStreamThatRunsPastItsCompressedSizeIsBadData) {
    Sandbox box;
    const std::string content = PatternBytes(3000, 5) + "fin";
    for (const MethodCase& method : Methods) {
        // The whole stream lies in the archive, followed by another member, but the member
        // declares only its first 16 bytes.
        std::vector<uint32_t> offsets;
        std::string archive =
            BuildZip({method.Make(content), StoredMember("next.txt", "next")}, {}, &offsets);
        box.Write("whole.zip", archive);
        Patch32(archive, offsets[0] + 18, 16);
        Patch32(archive, CentralHeaderAt(archive, 0) + 20, 16);
        box.Write("short.zip", archive);
        for (const char* file : {"whole.zip", "short.zip"}) {
            const bool cut = file[0] == 's';
            MemberList list;
            ASSERT_TRUE(ListMembers(box.Path(file).c_str(), list)) << method.Name;
            UnzipResult result = ResultBusy;
            ASSERT_TRUE(ExtractListedMember(box.Path(file).c_str(), box.Path("out\\").c_str(),
                                            list[0], result))
                << method.Name;
            EXPECT_EQ(result, cut ? method.Cut : ResultOk) << method.Name << " " << file;
            EXPECT_EQ(box.Exists("out\\m"), !cut) << method.Name << " " << file;
            ClearOut(box);
        }
    }
}

TEST(InputBound, AStreamWhoseLastCodeEndsOnItsLastByteIsWhole) {
    Sandbox box;
    // 3 header bits, six 9-bit literals and the 7-bit end of block: 64 bits. Looking the end
    // of block up takes more bits than the stream has left.
    const std::string content = "\xE9\xE8\xEA\xEB\xF4\xFB";
    const std::string stream = FixedLiterals(content);
    ASSERT_EQ(stream.size(), 8u);
    box.Write("p.zip", BuildZip({PackedMember("exact.bin", 8, stream, content)}));
    EXPECT_EQ(ExtractAll(box.Path("p.zip").c_str(), box.Path("out\\").c_str()), 0);
    EXPECT_EQ(box.Read("out\\exact.bin"), content);
}

// An archive of the local records given as they lie, then one central header per entry
// (name, local-header offset, compressed size; stored, with the CRC of nothing checked), and
// the end record.
struct Entry {
    std::string Name;
    uint32_t Offset;
    uint32_t CompressedSize;
    uint32_t Crc;
};
std::string WithDirectory(const std::string& records, const std::vector<Entry>& entries) {
    std::string archive = records;
    const auto directoryOffset = uint32_t(archive.size());
    for (const Entry& e : entries) {
        std::string header(46, '\0');
        header.replace(0, 4, "PK\x01\x02");
        Patch16(header, 4, 20);
        Patch16(header, 6, 20);
        Patch32(header, 16, e.Crc);
        Patch32(header, 20, e.CompressedSize);
        Patch32(header, 24, e.CompressedSize);
        Patch16(header, 28, uint16_t(e.Name.size()));
        Patch32(header, 42, e.Offset);
        archive += header + e.Name;
    }
    std::string end(22, '\0');
    end.replace(0, 4, "PK\x05\x06");
    Patch16(end, 8, uint16_t(entries.size()));
    Patch16(end, 10, uint16_t(entries.size()));
    Patch32(end, 12, uint32_t(archive.size()) - directoryOffset);
    Patch32(end, 16, directoryOffset);
    return archive + end;
}

// The local record of a stored member: header, name and data.
std::string LocalRecordOf(const std::string& name, const std::string& data) {
    const std::string archive = BuildZip({StoredMember(name, data)});
    return archive.substr(0, 30 + name.size() + data.size());
}

TEST(SharedBytes, MembersWhoseRecordsOverlapRefuseTheArchive) {
    Sandbox box;
    const std::string data = PatternBytes(100);
    const uint32_t crc = ReferenceCrc32(data);
    const std::string x = LocalRecordOf("x.bin", data), y = LocalRecordOf("y.bin", data);
    // A member whose data holds a whole local record of another member.
    const std::string inner = LocalRecordOf("inner", data);
    const std::string outer = LocalRecordOf("outer", inner);
    const std::string folder = LocalRecordOf("d/", "");
    struct Case {
        const char* What;
        std::string Archive;
        bool Refused;
    } cases[] = {
        {"fifty entries over one local header",
         WithDirectory(x, std::vector<Entry>(50, Entry{"x.bin", 0, 100, crc})), true},
        {"a record inside another's data",
         WithDirectory(outer, {{"outer", 0, uint32_t(inner.size()), ReferenceCrc32(inner)},
                               {"inner", 35, 100, crc}}),
         true},
        {"a record starting in another's last byte",
         WithDirectory(x.substr(0, x.size() - 1) + x,
                       {{"x.bin", 0, 100, crc}, {"x.bin", uint32_t(x.size() - 1), 100, crc}}),
         true},
        {"records side by side",
         WithDirectory(x + y, {{"x.bin", 0, 100, crc}, {"y.bin", uint32_t(x.size()), 100, crc}}),
         false},
        {"folder entries sharing one local header",
         WithDirectory(folder + x, {{"d/", 0, 0, 0},
                                    {"d/", 0, 0, 0},
                                    {"d/", 0, 0, 0},
                                    {"x.bin", uint32_t(folder.size()), 100, crc}}),
         false},
    };
    for (const Case& c : cases) {
        box.Write("s.zip", c.Archive);
        ClearOut(box);
        const std::string reason = ArchiveReason(box, "s.zip");
        EXPECT_EQ(reason.find("share bytes") != std::string::npos, c.Refused)
            << c.What << ": " << reason;
        const int32_t notExtracted =
            ExtractAll(box.Path("s.zip").c_str(), box.Path("out\\").c_str());
        if (c.Refused) {
            EXPECT_EQ(notExtracted, ArchiveDamaged) << c.What;
            EXPECT_EQ(Extracted(box), std::vector<std::string>{}) << c.What;
        } else {
            EXPECT_EQ(notExtracted, 0) << c.What;
            EXPECT_EQ(box.Read("out\\x.bin"), data) << c.What;
        }
    }
}

TEST(DamagedDirectory, RefusesTheArchiveAndSaysWhereTheReadingStopped) {
    Sandbox box;
    const std::string sound = BuildZip(
        {StoredMember("a.txt", "alpha"), StoredMember("b.txt", "beta"), StoredMember("c", "3")});
    const size_t first = CentralHeaderAt(sound, 0), second = CentralHeaderAt(sound, 1);
    const size_t end = EndRecordAt(sound);
    struct Case {
        const char* What;
        std::function<void(std::string&)> Patch;
        size_t StoppedAt;
    } cases[] = {
        {"first header's signature", [&](std::string& a) { a[first + 3] = 9; }, first},
        {"second header's signature", [&](std::string& a) { a[second + 2] = 9; }, second},
        {"directory offset one past",
         [&](std::string& a) { Patch32(a, end + 16, uint32_t(first + 1)); }, first + 1},
        {"directory offset one before",
         [&](std::string& a) { Patch32(a, end + 16, uint32_t(first - 1)); }, first - 1},
        {"directory size one more",
         [&](std::string& a) { Patch32(a, end + 12, uint32_t(end - first + 1)); }, end},
        {"directory size one less",
         [&](std::string& a) { Patch32(a, end + 12, uint32_t(end - first - 1)); }, end},
        {"one entry more counted", [&](std::string& a) { Patch16(a, end + 10, 4); }, end},
        {"a second end record behind the first", [&](std::string& a) { a += a.substr(end, 22); },
         end},
    };
    for (const Case& c : cases) {
        std::string archive = sound;
        c.Patch(archive);
        box.Write("d.zip", archive);
        ClearOut(box);
        const std::string reason = ArchiveReason(box, "d.zip");
        EXPECT_NE(reason.find("damaged"), std::string::npos) << c.What << ": " << reason;
        EXPECT_NE(reason.find("offset " + std::to_string(c.StoppedAt) + " "), std::string::npos)
            << c.What << ": " << reason;
        EXPECT_EQ(ExtractAll(box.Path("d.zip").c_str(), box.Path("out\\").c_str()), ArchiveDamaged)
            << c.What;
        EXPECT_EQ(Extracted(box), std::vector<std::string>{}) << c.What;
    }
}

// An MS-DOS stub of one 512-byte page, behind which the archive begins.
std::string Stub512() {
    std::string stub(512, '\0');
    stub.replace(0, 6, std::string("MZ\0\0\1\0", 6));
    return stub;
}

TEST(DamagedDirectory, SoundDirectoriesAreWhole) {
    Sandbox box;
    struct Case {
        const char* What;
        std::string Archive;
        size_t Members;
    } cases[] = {
        {"an empty archive of 22 bytes", BuildZip({}), 0},
        {"an empty archive with a comment", BuildZip({}, {"", "rien"}), 0},
        {"members and a comment", BuildZip({StoredMember("a", "1")}, {"", "commentaire"}), 1},
        {"behind a stub of 512 bytes", BuildZip({StoredMember("a", "1")}, {Stub512(), ""}), 1},
    };
    for (const Case& c : cases) {
        box.Write("s.zip", c.Archive);
        MemberList list;
        ListingEnd end;
        ASSERT_TRUE(ListMembers(box.Path("s.zip").c_str(), list, end)) << c.What;
        EXPECT_TRUE(end.Complete) << c.What;
        EXPECT_EQ(list.size(), c.Members) << c.What;
        EXPECT_EQ(ExtractAll(box.Path("s.zip").c_str(), box.Path("out\\").c_str()), 0) << c.What;
    }
}

TEST(DataDescriptor, ComesWithOrWithoutItsSignature) {
    Sandbox box;
    const std::string content = PatternBytes(5000, 3);
    for (const bool withSignature : {true, false})
        for (const bool zeroLocal : {true, false})
            for (const bool deflated : {true, false}) {
                ZipMember member = deflated
                                       ? PackedMember("m.bin", 8, FixedLiterals(content), content)
                                       : StoredMember("m.bin", content);
                member.Flags = 8;
                member.ZeroLocalSizes = zeroLocal;
                member.UnsignedDescriptor = !withSignature;
                box.Write("dd.zip", BuildZip({member, StoredMember("after.txt", "after")}));
                ClearOut(box);
                const std::string what = std::string(withSignature ? "signed" : "unsigned") +
                                         (zeroLocal ? ", local sizes 0" : ", local sizes") +
                                         (deflated ? ", deflated" : ", stored");
                EXPECT_EQ(ExtractAll(box.Path("dd.zip").c_str(), box.Path("out\\").c_str()), 0)
                    << what;
                EXPECT_TRUE(box.Read("out\\m.bin") == content) << what;
                EXPECT_EQ(box.Read("out\\after.txt"), "after") << what;
            }
}

// Content that ends in four bytes chosen so that its CRC-32 is crc. The CRC of the content
// is affine in those bytes over GF(2): the 32 columns of the map are measured with
// ReferenceCrc32 and the system solved by elimination.
std::string WithCrc(std::string content, uint32_t crc) {
    const auto crcWith = [&](uint32_t tail) {
        std::string bytes = content;
        for (int i = 0; i < 4; i++) bytes += char(tail >> (8 * i));
        return ReferenceCrc32(bytes);
    };
    const uint32_t base = crcWith(0);
    // rows[i]: the map's row i as 32 bits over the tail's bits, and the wanted bit i.
    uint32_t rows[32] = {}, wanted = crc ^ base;
    for (int bit = 0; bit < 32; bit++) {
        const uint32_t column = crcWith(1u << bit) ^ base;
        for (int i = 0; i < 32; i++)
            if (column >> i & 1) rows[i] |= 1u << bit;
    }
    uint32_t solution = 0, used = 0;
    int pivotRow[32];
    for (int bit = 0; bit < 32; bit++) {
        int row = 0;
        while (row < 32 && ((used >> row & 1) || !(rows[row] >> bit & 1))) row++;
        if (row == 32) return {}; // not solvable: the caller's check fails
        used |= 1u << row;
        pivotRow[bit] = row;
        for (int other = 0; other < 32; other++)
            if (other != row && (rows[other] >> bit & 1)) {
                rows[other] ^= rows[row];
                if (wanted >> row & 1) wanted ^= 1u << other;
            }
    }
    for (int bit = 0; bit < 32; bit++)
        if (wanted >> pivotRow[bit] & 1) solution |= 1u << bit;
    for (int i = 0; i < 4; i++) content += char(solution >> (8 * i));
    return content;
}

// The descriptor's form is told by the bytes where the data ends and the directory's
// compressed size, never by a CRC: a CRC that reads "PK\7\8" is only a CRC, and the output
// must have the directory's CRC whatever the descriptor says.
TEST(DataDescriptor, ACrcThatReadsAsTheSignatureIsOnlyACrc) {
    Sandbox box;
    constexpr uint32_t SignatureCrc = 0x08074B50;
    const std::string signatureContent = WithCrc("a CRC that reads PK\\7\\8 ", SignatureCrc);
    ASSERT_EQ(ReferenceCrc32(signatureContent), SignatureCrc);
    // 28 bytes whose CRC is their own size, what the unsigned form's compressed size reads as.
    const std::string sizeContent = WithCrc(std::string(24, 'q'), 28);
    ASSERT_EQ(ReferenceCrc32(sizeContent), 28u);
    struct Case {
        const char* What;
        std::string Content;
        bool Signed;
        uint32_t DeclaredCrc; // in the directory and the descriptor
        UnzipResult Result;
    } cases[] = {
        {"unsigned, the data's CRC reads PK78", signatureContent, false, SignatureCrc, ResultOk},
        {"signed, the data's CRC reads PK78", signatureContent, true, SignatureCrc, ResultOk},
        {"unsigned, a forged CRC PK78 over data whose CRC is its size", sizeContent, false,
         SignatureCrc, ResultCrcMismatch},
        {"signed, a forged CRC equal to the size over data whose CRC reads PK78", signatureContent,
         true, uint32_t(signatureContent.size()), ResultCrcMismatch},
    };
    for (const Case& c : cases) {
        ZipMember member = StoredMember("m.bin", c.Content);
        member.Flags = 8;
        member.ZeroLocalSizes = true;
        member.UnsignedDescriptor = !c.Signed;
        member.Crc = c.DeclaredCrc;
        box.Write("pk.zip", BuildZip({member, StoredMember("z", "z")}));
        ClearOut(box);
        // The catalogue reads the descriptor where the extractor does: they agree, and the
        // records end where the next one begins.
        EXPECT_EQ(MemberReason(box, "pk.zip", "m.bin"), "") << c.What;
        EXPECT_EQ(ArchiveReason(box, "pk.zip"), "") << c.What;
        MemberList list;
        ASSERT_TRUE(ListMembers(box.Path("pk.zip").c_str(), list)) << c.What;
        const DeclaredMember directory{list[0].CompressedSize, list[0].UncompressedSize,
                                       list[0].Crc32, list[0].GpFlags};
        EXPECT_EQ(TestMember(box.Path("pk.zip").c_str(), 0, &directory), c.Result) << c.What;
        // A member that fails leaves the other uninstalled too: all or nothing.
        EXPECT_EQ(ExtractAll(box.Path("pk.zip").c_str(), box.Path("out\\").c_str()),
                  c.Result == ResultOk ? 0 : 2)
            << c.What;
        EXPECT_EQ(box.Exists("out\\m.bin"), c.Result == ResultOk) << c.What;
        EXPECT_EQ(box.Exists("out\\z"), c.Result == ResultOk) << c.What;
    }
}

TEST(SameName, FilesThatWindowsTakesForOneAreRefusedAfterTheFirst) {
    Sandbox box;
    ZipMember accented = StoredMember("\u00E9t\u00E9.txt", "first accented");
    ZipMember shouted = StoredMember("\u00C9T\u00C9.TXT", "second accented");
    accented.Flags = shouted.Flags = 0x800; // UTF-8 names
    box.Write("n.zip", BuildZip({StoredMember("Readme.txt", "first"),
                                 StoredMember("README.TXT", "second"), accented, shouted,
                                 StoredMember("readme.txt", "third"), StoredMember("d/", ""),
                                 StoredMember("D/", ""), StoredMember("d/in.txt", "in")}));
    for (const char* name : {"README.TXT", "\u00C9T\u00C9.TXT", "readme.txt"})
        EXPECT_NE(MemberReason(box, "n.zip", name).find("same name"), std::string::npos) << name;
    for (const char* name : {"Readme.txt", "\u00E9t\u00E9.txt", "D\\"})
        EXPECT_EQ(MemberReason(box, "n.zip", name), "") << name;
    EXPECT_EQ(ExtractAll(box.Path("n.zip").c_str(), box.Path("out\\").c_str()), 3);
    EXPECT_EQ(box.Read("out\\Readme.txt"), "first");
    EXPECT_EQ(box.Read("out\\\u00E9t\u00E9.txt"), "first accented");
    EXPECT_EQ(box.Read("out\\d\\in.txt"), "in");
}

// A folder entry of a file's name would make no folder: it fails with its reason, whether
// the file came from an earlier member or was there before.
TEST(SameName, AFolderEntryOverAFileFails) {
    Sandbox box;
    struct Case {
        const char* What;
        const char* File;
        const char* Folder;
    } cases[] = {
        {"the same name", "x", "x/"},
        {"names that differ by case", "Notes.txt", "NOTES.TXT/"},
    };
    for (const Case& c : cases) {
        box.Write("f.zip", BuildZip({StoredMember(c.File, "a file"), StoredMember(c.Folder, "")}));
        ClearOut(box);
        std::string folder = c.Folder;
        folder.back() = '\\';
        EXPECT_NE(MemberReason(box, "f.zip", folder).find("a file before it has the folder's name"),
                  std::string::npos)
            << c.What;
        EXPECT_EQ(ExtractAll(box.Path("f.zip").c_str(), box.Path("out\\").c_str()), 1) << c.What;
        EXPECT_EQ(box.Read(std::string("out\\") + c.File), "a file") << c.What;
    }
    // The file was there before the archive.
    box.Write("d.zip", BuildZip({StoredMember("x/", "")}));
    ClearOut(box);
    box.Write("out\\x", "there before");
    MemberList list;
    ASSERT_TRUE(ListMembers(box.Path("d.zip").c_str(), list));
    UnzipResult result = ResultOk;
    ASSERT_TRUE(
        ExtractListedMember(box.Path("d.zip").c_str(), box.Path("out\\").c_str(), list[0], result));
    EXPECT_EQ(result, ResultWriteFailed);
    EXPECT_EQ(box.Read("out\\x"), "there before");
}

// Other names of a folder and a file below "out" that the archive's members will make: on
// Windows their 8.3 short names (the system's, read once for names made and removed here),
// on the host links that stand for them, made now and reaching the names once they exist.
struct OtherNames {
    std::string Folder, File;
};
OtherNames OtherNamesOf(const Sandbox& box, const std::string& folder, const std::string& file) {
    std::filesystem::create_directories(box.Native("out"));
#ifdef _WIN32
    std::filesystem::create_directory(box.Native("out/" + folder));
    box.Write("out\\" + file, "");
    const auto shortName = [&](const std::string& name) {
        const std::wstring path = box.Native("out/" + name).wstring();
        std::wstring found(MAX_PATH, L'\0');
        found.resize(GetShortPathNameW(path.c_str(), found.data(), MAX_PATH));
        return std::filesystem::path(found).filename().string();
    };
    const OtherNames names{shortName(folder), shortName(file)};
    std::filesystem::remove(box.Native("out/" + folder));
    std::filesystem::remove(box.Native("out/" + file));
#else
    const OtherNames names{"LONGFO~1", "VERYLO~1.TXT"};
    std::filesystem::create_directory_symlink(folder, box.Native("out/" + names.Folder));
    std::filesystem::create_symlink(file, box.Native("out/" + names.File));
#endif
    return names;
}

// No member replaces the output of another in one run, whatever name reaches it.
TEST(NoReplacement, AMemberReachingAnEarlierOutputByAnotherNameIsRefused) {
    Sandbox box;
    ClearOut(box);
    const std::string folder = "LongFolderName", file = "Very long file name.txt";
    const OtherNames other = OtherNamesOf(box, folder, file);
    ASSERT_NE(other.Folder, folder);
    ASSERT_NE(other.File, file);
    box.Write("s.zip",
              BuildZip({StoredMember(folder + "/x.txt", "first"), StoredMember(file, "first long"),
                        StoredMember(other.Folder + "/x.txt", "replacement"),
                        StoredMember(other.File, "long replacement"),
                        StoredMember(other.Folder + "/y.txt", "new")}));
    MemberList list;
    ASSERT_TRUE(ListMembers(box.Path("s.zip").c_str(), list));
    WrittenOutputs written;
    std::vector<std::string> refused;
    for (const MemberListItem& item : list) {
        const char* reason =
            MemberRefusal(box.Path("s.zip").c_str(), item, box.Path("out\\").c_str(), &written);
        if (reason) refused.push_back(item.Name + ": " + reason);
        UnzipResult result = ResultBusy;
        EXPECT_EQ(ExtractListedMember(box.Path("s.zip").c_str(), box.Path("out\\").c_str(), item,
                                      result, &written),
                  !reason)
            << item.Name;
    }
    const std::string earlier = "its output is a file that an earlier member wrote";
#ifdef _WIN32
    // A short name is no link: the identity of the output tells, and a new file through the
    // folder's short name replaces nothing.
    const std::vector<std::string> expected = {other.Folder + "\\x.txt: " + earlier,
                                               other.File + ": " + earlier};
#else
    // The host stands for the folder's short name by a link, which is refused as such.
    const std::string link = "a folder on the member's way is a link";
    const std::vector<std::string> expected = {other.Folder + "\\x.txt: " + link,
                                               other.File + ": " + earlier,
                                               other.Folder + "\\y.txt: " + link};
#endif
    ASSERT_EQ(refused.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_TRUE(refused[i].starts_with(expected[i])) << refused[i];
    EXPECT_EQ(box.Read("out\\" + folder + "\\x.txt"), "first");
    EXPECT_EQ(box.Read("out\\" + file), "first long");
#ifdef _WIN32
    EXPECT_EQ(box.Read("out\\" + folder + "\\y.txt"), "new");
#endif
    // ExtractAll holds its run's outputs the same way.
    ClearOut(box);
    OtherNamesOf(box, folder, file);
    EXPECT_EQ(ExtractAll(box.Path("s.zip").c_str(), box.Path("out\\").c_str()),
              int32_t(expected.size()));
    EXPECT_EQ(box.Read("out\\" + folder + "\\x.txt"), "first");
    EXPECT_EQ(box.Read("out\\" + file), "first long");
}

TEST(Sizes, TwoGibibytesOrMoreAreRefusedAsUnsupported) {
    Sandbox box;
    std::vector<uint32_t> offsets;
    std::string archive =
        BuildZip({StoredMember("huge.bin", "small"), StoredMember("z", "z")}, {}, &offsets);
    const size_t central = CentralHeaderAt(archive, 0);
    for (const size_t field :
         {size_t(offsets[0]) + 18, size_t(offsets[0]) + 22, central + 20, central + 24})
        Patch32(archive, field, 0x80000000);
    box.Write("h.zip", archive);
    EXPECT_NE(MemberReason(box, "h.zip", "huge.bin").find("2 GiB"), std::string::npos);
    EXPECT_EQ(ExtractAll(box.Path("h.zip").c_str(), box.Path("out\\").c_str()), 1);
    EXPECT_EQ(Extracted(box), std::vector<std::string>{"z"});
    EXPECT_EQ(ExtractMember(box.Path("h.zip").c_str(), box.Path("huge.bin").c_str(), 0, 0, 0, 0),
              ResultUnsupportedMethod);
    EXPECT_FALSE(box.Exists("huge.bin"));
}

} // namespace
