// zipcheck: lets a content-pack author check an archive with the installer's own engine.
//   zipcheck list ARCHIVE          every directory entry with its fields
//   zipcheck test ARCHIVE          every member decoded and checked, nothing written
//   zipcheck extract ARCHIVE DEST  every member extracted below DEST as the installer does
// test and extract print one line per member and "N passed, N failed"; exit 1 when any failed.
#include "archive/ExtractAll.h"
#include "archive/ZipRead.h"
#include "platform/folders.h"
#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

const char* ResultName(UnzipResult result) {
    switch (result) {
    case ResultOk: return "ResultOk";
    case ResultCrcMismatch: return "ResultCrcMismatch";
    case ResultWriteFailed: return "ResultWriteFailed";
    case ResultReadFailed: return "ResultReadFailed";
    case ResultBadData: return "ResultBadData";
    case ResultAborted: return "ResultAborted";
    case ResultUnsupportedMethod: return "ResultUnsupportedMethod";
    case ResultEncrypted: return "ResultEncrypted";
    case ResultBusy: return "ResultBusy";
    }
    return "unknown result";
}

bool EnginePath(const char* native, std::string& engine) {
    char buffer[PathBufferSize];
    if (!Platform::ToEnginePath(native, buffer, sizeof buffer)) {
        std::fprintf(stderr, "zipcheck: path too long: %s\n", native);
        return false;
    }
    engine = buffer;
    return true;
}

// Why a directory gives no entry, from the result of ReadFirstEntry.
const char* NoEntryReason(int32_t result) {
    switch (result) {
    case 1: return "the directory holds no entry";
    case -2: return "the archive has no member";
    case ReadZip64Archive: return "a ZIP64 archive (a ZIP64 end record), not supported";
    }
    return "the directory cannot be read";
}

int List(const std::string& archive) {
    if (!IsZipArchive(archive.c_str())) {
        std::fprintf(stderr, "zipcheck: not a ZIP archive\n");
        return 1;
    }
    ZipDirEntry entry{};
    int32_t result = ReadFirstEntry(archive.c_str(), entry);
    if (result != 0) {
        std::fprintf(stderr, "zipcheck: no directory entry: %s\n", NoEntryReason(result));
        if (result == ReadZip64Archive) return 1;
    }
    std::printf("%-6s %-6s %10s %10s %-8s %10s  %s\n", "method", "flags", "packed", "size", "crc",
                "offset", "name");
    for (; result == 0; result = ReadNextEntry(entry))
        std::printf("%-6u 0x%04x %10" PRIu32 " %10" PRIu32 " %08" PRIx32 " %10" PRIu32 "  %s\n",
                    entry.Method, entry.GpFlags, entry.CompressedSize, entry.UncompressedSize,
                    entry.Crc32, entry.LocalHeaderOffset, entry.MemberName);
    CloseDirectory(entry);
    return 0;
}

// Why ListMembers could not list the archive.
const char* UnlistableReason(const std::string& archive) {
    if (!IsZipArchive(archive.c_str())) return "not a ZIP archive";
    ZipDirEntry entry{};
    const int32_t first = ReadFirstEntry(archive.c_str(), entry);
    CloseDirectory(entry);
    return NoEntryReason(first);
}

// Lists the archive and reports every member: a refused one with its reason, the others with
// the result that check gives them. Returns the exit status.
template <typename Check>
int Report(const std::string& archive, const char* destination, Check check) {
    MemberList list;
    if (!ListMembers(archive.c_str(), list))
        std::fprintf(stderr, "zipcheck: no member listed: %s\n", UnlistableReason(archive));
    else if (list.empty())
        std::fprintf(stderr, "zipcheck: no member listed: the archive is empty\n");
    int passed = 0, failed = 0;
    for (const MemberListItem& item : list) {
        if (const char* reason = RefusalReason(item, destination)) {
            std::printf("%s: skipped: %s\n", item.Name.c_str(), reason);
            failed++;
            continue;
        }
        const UnzipResult result = check(item);
        std::printf("%s: %s\n", item.Name.c_str(), ResultName(result));
        (result == ResultOk ? passed : failed)++;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 && !list.empty() ? 0 : 1;
}

// Extracts every member below destination (ending with a backslash), as the installer does.
int Extract(const std::string& archive, const std::string& destination) {
    ForceFolders(destination.c_str());
    return Report(archive, destination.c_str(), [&](const MemberListItem& item) {
        UnzipResult result = ResultOk;
        ExtractListedMember(archive.c_str(), destination.c_str(), item, result);
        return result;
    });
}

// Decodes and checks every member into an output that stores nothing: checking a pack needs
// no free space the size of the pack.
int Test(const std::string& archive) {
    return Report(archive, "", [&](const MemberListItem& item) {
        if (item.Name.ends_with('\\')) return ResultOk;
        const DeclaredSizes sizes{item.CompressedSize, item.UncompressedSize};
        return TestMember(archive.c_str(), int32_t(item.LocalHeaderOffset), &sizes);
    });
}

int Usage() {
    std::fprintf(stderr, "usage: zipcheck list ARCHIVE | test ARCHIVE | extract ARCHIVE DEST\n");
    return 2;
}

int Run(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    std::string archive;
    if (!EnginePath(argv[2], archive)) return 2;
    if (command == "list" && argc == 3) return List(archive);
    if (command == "test" && argc == 3) return Test(archive);
    std::string destination;
    if (command == "extract" && argc == 4 && EnginePath(argv[3], destination))
        return Extract(archive, destination.ends_with('\\') ? destination : destination + "\\");
    return Usage();
}

} // namespace

int main(int argc, char** argv) {
    // The engine raises the platform's errors for a few failures (an archive whose size
    // cannot be read, an output that cannot be deleted): reported, not a crash.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zipcheck: %s\n", error.what());
        return 1;
    }
}
