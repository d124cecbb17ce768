// Follows an install: logs what became of each member and keeps, for the uninstall record,
// what the install put below the pack's folder and which of its folders it made.
#pragma once
#include "archive/ExtractAll.h"
#include "installer/InstallLog.h"
#include "installer/UninstallRecord.h"
#include <string>
#include <vector>

class InstallRecorder {
  public:
    // Notes which of the install folder's levels (full paths, from the top, the last the pack's
    // folder ending with '\') are missing: before they are made, so that those the install
    // makes are known.
    InstallRecorder(InstallLog& log, const std::vector<std::string>& folderLevels);

    // The archive refused whole before ExtractAll, or by it: why.
    void ArchiveRefused(const char* reason);
    // What ExtractAll returned and reported: a line for the archive refused whole, or for each
    // member; the installed files and their folders are recorded.
    void Extracted(int32_t notInstalled, const ExtractRun& run);

    // The record so far: the installed files and the folders made, no link yet.
    const UninstallRecord& Record() const { return Made; }

  private:
    void AddFolder(const std::string& fullPath);

    InstallLog& Log;
    std::string PackFolder; // ends with '\'
    UninstallRecord Made;
};
