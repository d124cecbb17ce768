// The extract-all driver: every member of an archive below one folder.
#pragma once
#include "archive/ZipRead.h"
#include "unzip/unzip.h"

// Extracts every member below DestFolder (which ends with a backslash), creating it first.
// Reports nothing: a member that fails is left as the extractor leaves it.
void ExtractAll(const char* ArchivePath, const char* DestFolder);

// One listed member, as ExtractAll treats it. False when its name would place the output
// outside DestFolder (it is skipped); otherwise Result receives the extractor's result
// (ResultOk for a folder entry).
bool ExtractListedMember(const char* ArchivePath, const char* DestFolder,
                         const MemberListItem& Item, UnzipResult& Result);
