// Puts the staged outputs of one run of extractions in place as one transaction: at the end
// every output is the new file, or every file and folder below the destination is as it was
// before the run.
//
// The journal, a UTF-8 text in the destination folder (JournalName), is written and flushed
// before the first rename. It lists each staged output (its staged file, its output and, when
// the output already existed, the free name that its old file is kept aside under) and the
// folders that the run made, every path relative to the destination. Once every output is in
// place the journal is renamed to DoneJournalName: that rename is the commit. The old files
// are then deleted, and the done journal after them. A run killed before the commit leaves
// the journal, and the next run rolls it back before anything else; killed after, it leaves
// the done journal, and the next run finishes the deletions.
#pragma once
#include "platform/files.h"
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* JournalName = "~extraction.journal";
constexpr const char* DoneJournalName = "~extraction.done";

// Whether the member name is one of the journal's: such a member is never extracted.
bool IsJournalName(const std::string& Name);

class OutputTransaction {
  public:
    // DestFolder ends with a backslash.
    explicit OutputTransaction(std::string DestFolder);

    // Notes the folders of Name's path (relative, a folder entry's own included) that do not
    // exist yet: the run is about to make them, and a rollback removes them when empty.
    void NoteFoldersToMake(const std::string& Name);

    // A member decoded and checked into StagedPath (a full path), bound for Name.
    void AddStaged(const std::string& Name, const char* StagedPath, size_t Member);

    // Puts every staged output in place: 0, or the system error code of the first step that
    // failed, after which the caller rolls back; FailedPath then names the file, and
    // FailedMember the member whose output it is (unchanged when it is the journal). A member
    // whose output turns out to be a file that an earlier member of the run put in place,
    // reached by another name, is left out and its staged file deleted: Refused receives it.
    uint32_t Commit(std::string& FailedPath, size_t& FailedMember, std::vector<size_t>& Refused);

    // Undoes the run: the old files back, the new ones and every staged file removed, and the
    // folders it made removed when empty.
    void RollBack();

  private:
    struct Entry {
        std::string Staged; // these three relative to the destination
        std::string Output;
        std::string Aside;                 // empty when the output did not exist
        Platform::FileIdentity Identity{}; // the staged file's, which its rename keeps
        size_t Member = 0;
    };
    std::string Destination;
    std::vector<Entry> Entries;
    std::vector<std::string> FoldersMade; // parents first

    friend void RecoverInterruptedRun(const char* DestFolder);
};

// Rolls back, or finishes, what a run killed while it put its outputs in place left in
// DestFolder; nothing when no journal is there.
void RecoverInterruptedRun(const char* DestFolder);
