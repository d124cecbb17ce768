// What the extract-all driver tells its caller as it goes, member by member, so that a log can
// say what became of each member and a record can list what was installed.
#pragma once
#include "archive/ZipRead.h"
#include "unzip/results.h"
#include <string>

enum class MemberFate { Installed, Refused, Failed };

struct MemberOutcome {
    // Its name below the destination ('\' separators; a folder entry's ends with one), and its
    // size and CRC-32 as the directory declares them: for an installed file, those the
    // extractor checked its output against.
    const MemberListItem& Item;
    MemberFate Fate;
    const char* Reason; // Refused: why; Failed: a short text or nullptr
    UnzipResult Result; // the extractor's result; ResultOk when installed
};

class ExtractObserver {
  public:
    // The archive is refused whole, before any member is written: why.
    virtual void ArchiveRefused(const std::string& Reason) = 0;
    // Once a listed member's fate is final, in the directory's order.
    virtual void MemberDone(const MemberOutcome& Outcome) = 0;

  protected:
    ~ExtractObserver() = default;
};
