// The extract-all driver: the whole directory is listed and closed first, and the archive is
// refused as a whole when its directory is damaged or its members share bytes; then each
// member is decoded and checked into a staged file beside its output, in directory order, and
// only when all have passed are they put in place together (OutputTransaction). A member
// whose name is unsafe, whose directory entry points to ZIP64 fields or declares 2 GiB or
// more, whose local record disagrees with its entry, or whose way below the destination goes
// through a link, is refused, and so is one whose output is a file that an earlier member of
// the run wrote (reached by another name); the others go on without it. Any other failure
// rolls the whole run back.
#include "archive/ExtractAll.h"
#include "archive/LocalRecord.h"
#include "archive/MemberNames.h"
#include "archive/OutputTransaction.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "unzip/folders.h"
#include "unzip/state.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

bool IsFolderEntry(const MemberListItem& Item) {
    return Item.Name.ends_with('\\');
}

constexpr const char* RefusedAsAlias =
    "its output is a file that an earlier member wrote, reached by another name (an 8.3 short "
    "name or a link)";

// The sizes that the extractor's 32-bit signed counts hold.
constexpr uint32_t FirstUnsupportedSize = 0x80000000;

std::string DamagedDirectory(const ListingEnd& End) {
    return "the central directory is damaged: its reading stopped at offset " +
           std::to_string(End.StoppedAt) + " after " + std::to_string(End.EntriesRead) +
           " of the " + std::to_string(End.EntriesDeclared) + " entries that the end record counts";
}

// The first two members whose local records overlap, as a text, or an empty one.
std::string SharedBytes(const char* ArchivePath, const MemberList& List) {
    struct Extent {
        uint64_t Start, End;
        size_t Index;
    };
    std::vector<Extent> extents;
    Platform::ClosingFile archive;
    if (Platform::OpenRead(ArchivePath, archive.File) != 0) return {};
    for (size_t i = 0; i < List.size(); i++) {
        const MemberListItem& item = List[i];
        // Members refused for their sizes are never read either.
        if (IsFolderEntry(item) || item.CompressedSize == 0 || item.Zip64 ||
            item.CompressedSize >= FirstUnsupportedSize)
            continue;
        const LocalRecord record = ReadLocalRecord(archive.File, item);
        // A record whose header cannot be read fails on its own when it is extracted.
        if (record.End != 0) extents.push_back({item.LocalHeaderOffset, record.End, i});
    }
    std::sort(extents.begin(), extents.end(),
              [](const Extent& a, const Extent& b) { return a.Start < b.Start; });
    const Extent* reaching = nullptr; // of the records so far, the one that ends last
    for (const Extent& extent : extents) {
        if (reaching && extent.Start < reaching->End)
            return "the members \"" + List[reaching->Index].Name + "\" and \"" +
                   List[extent.Index].Name + "\" share bytes of the archive";
        if (!reaching || extent.End > reaching->End) reaching = &extent;
    }
    return {};
}

// Makes the folder of a folder entry's output path (which ends with a backslash) and its
// parents; false when no folder of that name is there after: a file of that name, there
// before or written by an earlier member, stays a file.
bool MakeFolderEntry(const std::string& outputPath) {
    ForceFolders(outputPath.c_str());
    return FolderExists(outputPath.substr(0, outputPath.size() - 1).c_str());
}

// Whether a folder of the member's path below DestFolder is a link or other reparse point.
bool LinkOnTheWay(const char* DestFolder, const std::string& Name) {
    for (size_t end = Name.find('\\'); end != std::string::npos; end = Name.find('\\', end + 1))
        if (IsReparsePoint((DestFolder + Name.substr(0, end)).c_str())) return true;
    return false;
}

} // namespace

DeclaredMember Declared(const MemberListItem& Item) {
    return {Item.CompressedSize, Item.UncompressedSize, Item.Crc32, Item.GpFlags};
}

std::string ArchiveRefusal(const char* ArchivePath, const MemberList& List, const ListingEnd& End) {
    if (!End.Complete) return DamagedDirectory(End);
    return SharedBytes(ArchivePath, List);
}

const char* RefusalReason(const MemberListItem& Item, const char* DestFolder) {
    if (Item.NameFault) return Item.NameFault;
    if (const char* reason = UnsafeNameReason(Item.Name)) return reason;
    if (Utf16Length(DestFolder) + Utf16Length(Item.Name) > MaxPathUnits)
        return "the path below the destination is longer than a Windows path (259 characters)";
    if (Item.Zip64)
        return "a ZIP64 entry (a size or offset of 0xFFFFFFFF, or a ZIP64 extra field), not "
               "supported";
    if (Item.CompressedSize >= FirstUnsupportedSize ||
        Item.UncompressedSize >= FirstUnsupportedSize)
        return "a size of 2 GiB or more, not supported";
    return nullptr;
}

const char* MemberRefusal(const char* ArchivePath, const MemberListItem& Item,
                          const char* DestFolder, const WrittenOutputs* Written) {
    if (const char* reason = RefusalReason(Item, DestFolder)) return reason;
    if (IsJournalName(Item.Name)) return "its name is that of the extraction's journal";
    if (LinkOnTheWay(DestFolder, Item.Name))
        return "a folder on the member's way is a link or reparse point, which is never followed";
    // A folder entry is created from its name alone: its local record is never read.
    if (IsFolderEntry(Item)) return nullptr;
    Platform::FileIdentity existing;
    if (Written && Platform::IdentifyFile((DestFolder + Item.Name).c_str(), existing) == 0 &&
        Written->contains(existing))
        return RefusedAsAlias;
    Platform::ClosingFile archive;
    if (Platform::OpenRead(ArchivePath, archive.File) != 0) return nullptr; // fails as unreadable
    return ReadLocalRecord(archive.File, Item).Disagreement;
}

bool ExtractListedMember(const char* ArchivePath, const char* DestFolder,
                         const MemberListItem& Item, UnzipResult& Result, WrittenOutputs* Written) {
    if (MemberRefusal(ArchivePath, Item, DestFolder, Written)) return false;
    const std::string outputPath = DestFolder + Item.Name;
    const DeclaredMember directory = Declared(Item);
    Result = ResultOk;
    if (IsFolderEntry(Item)) {
        if (!MakeFolderEntry(outputPath)) Result = ResultWriteFailed;
    } else
        Result = ExtractMember(ArchivePath, outputPath.c_str(), 0, int32_t(Item.LocalHeaderOffset),
                               0, 0, &directory);
    Platform::FileIdentity written;
    if (Written && !IsFolderEntry(Item) && Result == ResultOk &&
        Platform::IdentifyFile(outputPath.c_str(), written) == 0)
        Written->insert(written);
    return true;
}

namespace {

// The levels of DestFolder that do not exist yet, deepest first.
std::vector<std::string> MissingLevels(const char* DestFolder) {
    std::vector<std::string> missing;
    std::string folder(DestFolder);
    while (folder.size() > 3 && !FolderExists(folder.c_str())) {
        folder.pop_back();
        missing.push_back(folder);
        folder.erase(folder.rfind('\\') + 1);
    }
    return missing;
}

// Decodes every member that is not refused into its staged file; false at the first that
// fails, which Run then names.
bool StageAll(const char* ArchivePath, const char* DestFolder, const MemberList& List,
              OutputTransaction& Transaction, ExtractRun& Run) {
    WrittenOutputs staged;
    for (size_t i = 0; i < List.size(); i++) {
        const MemberListItem& item = List[i];
        MemberOutcome& outcome = Run.Members[i];
        if ((outcome.Refusal = MemberRefusal(ArchivePath, item, DestFolder, &staged))) {
            outcome.Fate = MemberFate::Refused;
            continue;
        }
        const std::string outputPath = DestFolder + item.Name;
        Transaction.NoteFoldersToMake(item.Name);
        Run.FailedPath = outputPath;
        Run.FailedResult = ResultWriteFailed;
        outcome.Fate = MemberFate::Failed;
        if (IsFolderEntry(item)) {
            if (!MakeFolderEntry(outputPath)) {
                Run.FailedCode = Platform::ErrorAlreadyExists;
                return false;
            }
        } else if (FolderExists(outputPath.c_str())) {
            Run.FailedCode = Platform::ErrorFolderInPlace;
            return false;
        } else {
            const DeclaredMember directory = Declared(item);
            char stagedPath[PathBufferSize];
            Run.FailedResult =
                StageMember(ArchivePath, outputPath.c_str(), 0, int32_t(item.LocalHeaderOffset), 0,
                            0, &directory, stagedPath);
            if (Run.FailedResult != ResultOk) {
                Run.FailedCode = Unzip.OutputError;
                return false;
            }
            Transaction.AddStaged(item.Name, stagedPath, i);
            Platform::FileIdentity identity;
            if (Platform::IdentifyFile(stagedPath, identity) == 0) staged.insert(identity);
        }
        outcome.Fate = MemberFate::Installed;
    }
    Run.FailedPath.clear();
    Run.FailedResult = ResultOk;
    return true;
}

// Puts the staged members in place; false after a failure, which Run then names.
bool CommitAll(OutputTransaction& Transaction, ExtractRun& Run) {
    size_t failedMember = Run.Members.size();
    std::vector<size_t> refused;
    Run.FailedCode = Transaction.Commit(Run.FailedPath, failedMember, refused);
    for (const size_t member : refused) {
        Run.Members[member].Fate = MemberFate::Refused;
        Run.Members[member].Refusal = RefusedAsAlias;
    }
    if (Run.FailedCode == 0) return true;
    Run.FailedResult = ResultWriteFailed;
    if (failedMember < Run.Members.size()) Run.Members[failedMember].Fate = MemberFate::Failed;
    return false;
}

} // namespace

int32_t ExtractAll(const char* ArchivePath, const char* DestFolder, ExtractRun* Run) {
    ExtractRun ownRun;
    ExtractRun& run = Run ? *Run : ownRun;
    run = {};
    const std::vector<std::string> levelsMade = MissingLevels(DestFolder);
    ForceFolders(DestFolder);
    RecoverInterruptedRun(DestFolder);
    MemberList list;
    ListingEnd end;
    int32_t notInstalled = ArchiveUnreadable;
    run.ArchiveRefusal = "not a ZIP archive, or its directory cannot be read";
    if (ListMembers(ArchivePath, list, end)) {
        run.ArchiveRefusal = ArchiveRefusal(ArchivePath, list, end);
        notInstalled = run.ArchiveRefusal.empty() ? 0 : ArchiveDamaged;
    }
    if (notInstalled == 0) {
        for (const MemberListItem& item : list)
            run.Members.push_back(
                {item.Name, MemberFate::Undone, nullptr, item.UncompressedSize, item.Crc32});
        OutputTransaction transaction(DestFolder);
        if (StageAll(ArchivePath, DestFolder, list, transaction, run) &&
            CommitAll(transaction, run)) {
            for (const MemberOutcome& outcome : run.Members)
                notInstalled += outcome.Fate == MemberFate::Refused;
            return notInstalled;
        }
        transaction.RollBack();
        for (MemberOutcome& outcome : run.Members)
            if (outcome.Fate == MemberFate::Installed) outcome.Fate = MemberFate::Undone;
        notInstalled = int32_t(list.size());
    }
    for (const std::string& level : levelsMade) Platform::RemoveFolder(level.c_str());
    return notInstalled;
}
