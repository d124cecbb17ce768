// The extract-all driver: every member of an archive below one folder.
#pragma once
#include "archive/ZipRead.h"
#include "platform/files.h"
#include "unzip/unzip.h"
#include <algorithm>
#include <string>
#include <vector>

// What ExtractAll returns when the archive could not be listed at all (not a ZIP archive, or
// its directory unreadable): nothing of it was extracted, and how much was missed is unknown.
constexpr int32_t ArchiveUnreadable = -1;
// What ExtractAll returns for an archive refused as a whole (ArchiveRefusal): nothing of it
// was extracted.
constexpr int32_t ArchiveDamaged = -2;

// What became of one listed member in a run of ExtractAll.
enum class MemberFate {
    Installed, // in place at the end of the run
    Refused,   // refused by the rules (Refusal says why); the others go on without it
    Failed,    // the member whose failure rolled the whole run back
    Undone,    // not installed because the run was rolled back
};
struct MemberOutcome {
    std::string Name;
    MemberFate Fate;
    const char* Refusal;  // a Refused member's reason, else nullptr
    uint32_t Size, Crc32; // as the directory declares them
};
// What one run of ExtractAll did: why the archive was refused as a whole, when it was; member
// by member in list order what became of each; and after a rollback what failed: the file it
// was met on, the extractor's result and the system's error code (0 when none, as for a
// member that failed its CRC).
struct ExtractRun {
    std::string ArchiveRefusal;
    std::vector<MemberOutcome> Members;
    std::string FailedPath;
    UnzipResult FailedResult = ResultOk;
    uint32_t FailedCode = 0;
};

// Extracts every member below DestFolder (which ends with a backslash), creating it first, as
// one transaction: every member decoded and checked beside its output first, then all put in
// place together, or, when one fails, none, and the folder left as it was before the run
// (the folders the run made removed). What a run killed while putting its members in place
// left is rolled back first. Returns how many listed members were not installed (refused for
// their names, or all of them after a rollback), ArchiveUnreadable or ArchiveDamaged. Run,
// when given, receives each member's outcome.
int32_t ExtractAll(const char* ArchivePath, const char* DestFolder, ExtractRun* Run = nullptr);

// The member as its directory entry declares it, for the extractor.
DeclaredMember Declared(const MemberListItem& Item);

// Why the listed archive is refused as a whole, before any member is written, or an empty
// text: its directory is damaged (not read to the end that the end record declares), or
// two members share bytes of the archive. Members share bytes when their local records
// (local header, name, extra field, compressed data and data descriptor) overlap; folder
// entries and members of no compressed data are left out, since nothing of them is decoded.
std::string ArchiveRefusal(const char* ArchivePath, const MemberList& List, const ListingEnd& End);

// Why the member's directory entry is refused (a name that cannot be decoded, is unsafe or
// makes a path longer than Windows takes below DestFolder, a ZIP64 entry, or a size of 2 GiB
// or more), as a short text, or nullptr. Checking an archive without writing it passes an
// empty DestFolder: the name is then checked alone.
const char* RefusalReason(const MemberListItem& Item, const char* DestFolder);

// The files that the members of one run of extractions wrote, by identity: no member of the
// run replaces one of them, whatever name reaches it (an 8.3 short name of it or of a folder
// on its path, or a link). Kept sorted; a file system hands out identities mostly in order, so
// most insertions append.
class WrittenOutputs {
  public:
    bool contains(const Platform::FileIdentity& file) const {
        return std::binary_search(Files.begin(), Files.end(), file);
    }
    void insert(const Platform::FileIdentity& file) {
        const auto at = std::lower_bound(Files.begin(), Files.end(), file);
        if (at == Files.end() || *at != file) Files.insert(at, file);
    }

  private:
    std::vector<Platform::FileIdentity> Files;
};

// Why ExtractListedMember refuses the member: RefusalReason, a local record that disagrees
// with the directory entry, or an output that is a file Written holds; nullptr when it is
// extracted.
const char* MemberRefusal(const char* ArchivePath, const MemberListItem& Item,
                          const char* DestFolder, const WrittenOutputs* Written = nullptr);

// One listed member, as ExtractAll treats it. False when it is refused (MemberRefusal says
// why) and nothing is written; otherwise Result receives the extractor's result (for a
// folder entry ResultOk, or ResultWriteFailed when no folder of its name is there after).
// The file of a member that passes is added to Written.
bool ExtractListedMember(const char* ArchivePath, const char* DestFolder,
                         const MemberListItem& Item, UnzipResult& Result,
                         WrittenOutputs* Written = nullptr);
