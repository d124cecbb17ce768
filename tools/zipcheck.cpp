// zipcheck: lets a content-pack author check an archive with the installer's own engine.
//   zipcheck list ARCHIVE          every directory entry with its fields
//   zipcheck test ARCHIVE          every member decoded and checked, nothing written
//   zipcheck extract ARCHIVE DEST  every member extracted below DEST as the installer does: all
//                                  of them, or none and DEST as it was
//   zipcheck extract --each ARCHIVE DEST   each member on its own, a failed one leaving the
//                                  others in place
// test and extract print one line per member and "N passed, N failed"; exit 1 when any failed.
// Names are printed with their control characters escaped (PrintableName).
#include "archive/ExtractAll.h"
#include "archive/ZipRead.h"
#include "platform/console.h"
#include "platform/folders.h"
#include "tools/PrintableName.h"
#include "unzip/folders.h"
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>
#ifdef _WIN32
#include "platform/win32/dll_search.h"
#endif

namespace {

using Platform::OutputStream;

// printf into the program's output: names are UTF-8, and a Windows console shows them whole.
[[gnu::format(printf, 2, 3)]] void Print(OutputStream stream, const char* format, ...) {
    va_list arguments, again;
    va_start(arguments, format);
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.pop_back();
    Platform::WriteText(stream, text);
}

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
        Print(OutputStream::Error, "zipcheck: path too long: %s\n", native);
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
    case ReadCommentPastTheEnd:
        return "the archive is damaged: its end record's comment runs past the end of the file";
    }
    return "the directory cannot be read";
}

int List(const std::string& archive) {
    if (!IsZipArchive(archive.c_str())) {
        Print(OutputStream::Error, "zipcheck: not a ZIP archive\n");
        return 1;
    }
    ZipDirEntry entry{};
    int32_t result = ReadFirstEntry(archive.c_str(), entry);
    if (result != 0) {
        Print(OutputStream::Error, "zipcheck: no directory entry: %s\n", NoEntryReason(result));
        if (result == ReadZip64Archive || result == ReadCommentPastTheEnd) return 1;
    }
    Print(OutputStream::Out, "%-6s %-6s %10s %10s %-8s %10s  %s\n", "method", "flags", "packed",
          "size", "crc", "offset", "name");
    for (; result == 0; result = ReadNextEntry(entry))
        Print(OutputStream::Out,
              "%-6u 0x%04x %10" PRIu32 " %10" PRIu32 " %08" PRIx32 " %10" PRIu32 "  %s\n",
              entry.Method, entry.GpFlags, entry.CompressedSize, entry.UncompressedSize,
              entry.Crc32, entry.LocalHeaderOffset, PrintableName(entry.MemberName).c_str());
    CloseDirectory(entry);
    MemberList list;
    ListingEnd end;
    if (ListMembers(archive.c_str(), list, end) && !end.Complete) {
        Print(OutputStream::Error, "zipcheck: %s\n",
              PrintableName(ArchiveRefusal(archive.c_str(), list, end)).c_str());
        return 1;
    }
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
// An archive refused as a whole (a damaged directory, members that share bytes) is reported
// with its reason and nothing of it is checked or written.
template <typename Check>
int Report(const std::string& archive, const char* destination, WrittenOutputs* written,
           Check check) {
    MemberList list;
    ListingEnd end;
    if (!ListMembers(archive.c_str(), list, end)) {
        Print(OutputStream::Error, "zipcheck: no member listed: %s\n", UnlistableReason(archive));
        return 1;
    }
    if (const std::string refusal = ArchiveRefusal(archive.c_str(), list, end); !refusal.empty()) {
        Print(OutputStream::Error, "zipcheck: archive refused: %s\n",
              PrintableName(refusal).c_str());
        return 1;
    }
    if (list.empty()) Print(OutputStream::Error, "zipcheck: the archive is empty\n");
    int passed = 0, failed = 0;
    for (const MemberListItem& item : list) {
        if (const char* reason = MemberRefusal(archive.c_str(), item, destination, written)) {
            Print(OutputStream::Out, "%s: skipped: %s\n", PrintableName(item.Name).c_str(), reason);
            failed++;
            continue;
        }
        const UnzipResult result = check(item);
        Print(OutputStream::Out, "%s: %s\n", PrintableName(item.Name).c_str(), ResultName(result));
        (result == ResultOk ? passed : failed)++;
    }
    Print(OutputStream::Out, "%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

// Extracts each member below destination (ending with a backslash) on its own.
int ExtractEach(const std::string& archive, const std::string& destination) {
    ForceFolders(destination.c_str());
    WrittenOutputs written;
    return Report(archive, destination.c_str(), &written, [&](const MemberListItem& item) {
        UnzipResult result = ResultOk;
        ExtractListedMember(archive.c_str(), destination.c_str(), item, result, &written);
        return result;
    });
}

// Extracts every member below destination (ending with a backslash) as the installer does, as
// one transaction, and reports what became of each.
int Extract(const std::string& archive, const std::string& destination) {
    ExtractRun run;
    const int32_t notInstalled = ExtractAll(archive.c_str(), destination.c_str(), &run);
    if (notInstalled == ArchiveUnreadable || notInstalled == ArchiveDamaged)
        return Report(archive, destination.c_str(), nullptr, [](const MemberListItem&) {
            return ResultOk; // not reached: the archive is refused before any member
        });
    int passed = 0;
    for (const MemberOutcome& member : run.Members) {
        const std::string name = PrintableName(member.Name);
        switch (member.Fate) {
        case MemberFate::Installed:
            Print(OutputStream::Out, "%s: ResultOk\n", name.c_str());
            passed++;
            break;
        case MemberFate::Refused:
            Print(OutputStream::Out, "%s: skipped: %s\n", name.c_str(), member.Refusal);
            break;
        case MemberFate::Failed:
            Print(OutputStream::Out, "%s: %s\n", name.c_str(), ResultName(run.FailedResult));
            break;
        case MemberFate::Undone:
            Print(OutputStream::Out, "%s: not installed: the extraction was rolled back\n",
                  name.c_str());
            break;
        }
    }
    if (!run.FailedPath.empty())
        Print(OutputStream::Error, "zipcheck: rolled back: %s: %s (system error %" PRIu32 ")\n",
              PrintableName(run.FailedPath).c_str(), ResultName(run.FailedResult), run.FailedCode);
    Print(OutputStream::Out, "%d passed, %d failed\n", passed, int(run.Members.size()) - passed);
    return notInstalled == 0 ? 0 : 1;
}

// Decodes and checks every member into an output that stores nothing: checking a pack needs
// no free space the size of the pack.
int Test(const std::string& archive) {
    return Report(archive, "", nullptr, [&](const MemberListItem& item) {
        if (item.Name.ends_with('\\')) return ResultOk;
        const DeclaredMember directory = Declared(item);
        return TestMember(archive.c_str(), int32_t(item.LocalHeaderOffset), &directory);
    });
}

int Usage() {
    Print(OutputStream::Error,
          "usage: zipcheck list ARCHIVE | test ARCHIVE | extract [--each] ARCHIVE DEST\n");
    return 2;
}

int Run(std::vector<std::string> arguments) {
    const bool each = arguments.size() > 2 && arguments[1] == "extract" && arguments[2] == "--each";
    if (each) arguments.erase(arguments.begin() + 2);
    const size_t count = arguments.size();
    if (count < 3) return Usage();
    const std::string& command = arguments[1];
    std::string archive;
    if (!EnginePath(arguments[2].c_str(), archive)) return 2;
    if (command == "list" && count == 3) return List(archive);
    if (command == "test" && count == 3) return Test(archive);
    std::string destination;
    if (command == "extract" && count == 4 && EnginePath(arguments[3].c_str(), destination)) {
        if (!destination.ends_with('\\')) destination += '\\';
        return each ? ExtractEach(archive, destination) : Extract(archive, destination);
    }
    return Usage();
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    Platform::LoadDllsFromSystemFolderOnly();
#endif
    // The engine raises the platform's errors for a few failures (an archive whose size
    // cannot be read, an output that cannot be deleted): reported, not a crash.
    try {
        return Run(Platform::ProgramArguments(argc, argv));
    } catch (const std::exception& error) {
        Print(OutputStream::Error, "zipcheck: %s\n", error.what());
        return 1;
    }
}
