// The extract-all driver: every member of an archive below one folder.
#pragma once
#include "archive/ZipRead.h"
#include "unzip/unzip.h"

// What ExtractAll returns when the archive could not be listed at all (not a ZIP archive, or
// its directory unreadable): nothing of it was extracted, and how much was missed is unknown.
constexpr int32_t ArchiveUnreadable = -1;

// Extracts every member below DestFolder (which ends with a backslash), creating it first.
// Returns how many listed members were not extracted (skipped for their names, or failed:
// each is left as the extractor leaves it, and the next is tried), or ArchiveUnreadable.
int32_t ExtractAll(const char* ArchivePath, const char* DestFolder);

// Why ExtractListedMember refuses the member (a name that cannot be decoded, is unsafe or
// makes a path longer than Windows takes below DestFolder, or a ZIP64 entry), as a short
// text, or nullptr when it is extracted. Checking an archive without writing it passes an
// empty DestFolder: the name is then checked alone.
const char* RefusalReason(const MemberListItem& Item, const char* DestFolder);

// One listed member, as ExtractAll treats it. False when it is refused (RefusalReason says
// why) and nothing is written; otherwise Result receives the extractor's result (ResultOk
// for a folder entry).
bool ExtractListedMember(const char* ArchivePath, const char* DestFolder,
                         const MemberListItem& Item, UnzipResult& Result);
