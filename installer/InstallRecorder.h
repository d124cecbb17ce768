// Follows an install as it goes: logs each member's fate and keeps, for the uninstall record,
// what the install put below the pack's folder and which of its folders it made.
#pragma once
#include "archive/ExtractObserver.h"
#include "installer/InstallLog.h"
#include "installer/UninstallRecord.h"
#include <string>
#include <vector>

class InstallRecorder : public ExtractObserver {
  public:
    // Notes which of the install folder's levels (full paths, from the top, the last the pack's
    // folder ending with '\') are missing: before they are made, so that those the install
    // makes are known.
    InstallRecorder(InstallLog& log, const std::vector<std::string>& folderLevels);

    void ArchiveRefused(const std::string& Reason) override;
    void MemberDone(const MemberOutcome& Outcome) override;

    // The record so far: the installed files and the folders made, no link yet.
    const UninstallRecord& Record() const { return Made; }

  private:
    void AddFolder(const std::string& fullPath);

    InstallLog& Log;
    std::string PackFolder; // ends with '\'
    UninstallRecord Made;
};
