// The transaction of a run's outputs: the journal, the renames that put the outputs in place
// with the old files kept aside, the commit, and the rollback that a failure or the next run
// after a killed one makes from the same entries.
//
// Rolling back an entry needs nothing but what is on disk and in the journal: a kept-aside
// file that exists goes back over the output; an output that did not exist before is the new
// file exactly when its staged file is gone, and is then deleted; a staged file left is
// deleted. So one rollback serves a failure in this process and a run that was killed.
#include "archive/OutputTransaction.h"
#include "archive/MemberNames.h"
#include "platform/folders.h"
#include "platform/names.h"
#include <algorithm>
#include <cstring>

namespace {

constexpr const char* JournalHeader = "zip extraction journal 1\n";

bool Exists(const std::string& path) {
    uint32_t attributes = 0;
    return Platform::GetAttributes(path.c_str(), attributes) == 0;
}

// Deletes a file that may be read-only.
void DeleteAnyFile(const std::string& path) {
    Platform::SetAttributes(path.c_str(), 0);
    Platform::DeleteFileAt(path.c_str());
}

std::string FolderOf(const std::string& relative) {
    const size_t separator = relative.rfind('\\');
    return separator == std::string::npos ? "" : relative.substr(0, separator + 1);
}

uint32_t WriteAll(const std::string& path, const std::string& text) {
    Platform::ClosingFile file;
    if (const uint32_t error = Platform::CreateWrite(path.c_str(), file.File)) return error;
    uint32_t written = 0;
    uint32_t error = Platform::Write(file.File, text.data(), uint32_t(text.size()), written);
    if (error == 0 && written < text.size()) error = 112; // ERROR_DISK_FULL
    if (error == 0) error = Platform::Flush(file.File);
    return error;
}

bool ReadAll(const std::string& path, std::string& text) {
    Platform::ClosingFile file;
    int64_t size = 0;
    if (Platform::OpenRead(path.c_str(), file.File) != 0 ||
        Platform::FileSize(file.File, size) != 0 || size > (1 << 24))
        return false;
    text.resize(size_t(size));
    uint32_t got = 0;
    return Platform::Read(file.File, text.data(), uint32_t(size), got) == 0 && got == size;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// A path of the journal names something below the destination, never above or beside it.
bool Confined(const std::string& relative) {
    return !relative.empty() && UnsafeNameReason(relative) == nullptr;
}

} // namespace

bool IsJournalName(const std::string& Name) {
    return Platform::CompareNamesIgnoringCase(Name, JournalName) == 0 ||
           Platform::CompareNamesIgnoringCase(Name, DoneJournalName) == 0;
}

OutputTransaction::OutputTransaction(std::string DestFolder) : Destination(std::move(DestFolder)) {}

void OutputTransaction::NoteFoldersToMake(const std::string& Name) {
    for (size_t end = Name.find('\\'); end != std::string::npos; end = Name.find('\\', end + 1)) {
        const std::string folder = Name.substr(0, end + 1);
        if (!Exists(Destination + folder) &&
            std::find(FoldersMade.begin(), FoldersMade.end(), folder) == FoldersMade.end())
            FoldersMade.push_back(folder);
    }
}

void OutputTransaction::AddStaged(const std::string& Name, const char* StagedPath, size_t Member) {
    Entry entry{std::string(StagedPath).substr(Destination.size()), Name, {}, {}, Member};
    Platform::IdentifyFile(StagedPath, entry.Identity);
    Entries.push_back(std::move(entry));
}

uint32_t OutputTransaction::Commit(std::string& FailedPath, size_t& FailedMember,
                                   std::vector<size_t>& Refused) {
    // The old files' names aside, free in their folders and among those chosen; and members
    // whose output is an old file that an earlier member's output already names.
    std::vector<Platform::FileIdentity> replaced;
    std::vector<std::string> taken;
    std::string journal = JournalHeader;
    for (Entry& entry : Entries) {
        Platform::FileIdentity old;
        if (Platform::IdentifyFile((Destination + entry.Output).c_str(), old) == 0) {
            if (std::find(replaced.begin(), replaced.end(), old) != replaced.end()) {
                Refused.push_back(entry.Member);
                DeleteAnyFile(Destination + entry.Staged);
                entry.Staged.clear();
                continue;
            }
            replaced.push_back(old);
            for (unsigned candidate = 0; entry.Aside.empty() && candidate < 1000; candidate++) {
                const std::string aside =
                    FolderOf(entry.Output) + "~" + std::to_string(candidate) + ".old";
                if (!Exists(Destination + aside) &&
                    std::find(taken.begin(), taken.end(), aside) == taken.end())
                    entry.Aside = aside;
            }
            if (entry.Aside.empty()) {
                FailedPath = Destination + entry.Output;
                FailedMember = entry.Member;
                return Platform::ErrorFileExists;
            }
            taken.push_back(entry.Aside);
        }
        journal += "F\t" + entry.Staged + "\t" + entry.Output + "\t" + entry.Aside + "\n";
    }
    std::erase_if(Entries, [](const Entry& entry) { return entry.Staged.empty(); });
    for (const std::string& folder : FoldersMade) journal += "D\t" + folder + "\n";
    const std::string journalPath = Destination + JournalName;
    FailedPath = journalPath;
    if (const uint32_t error = WriteAll(journalPath, journal)) return error;

    std::vector<Platform::FileIdentity> placed;
    for (Entry& entry : Entries) {
        const std::string output = Destination + entry.Output;
        FailedPath = output;
        FailedMember = entry.Member;
        // A new file's 8.3 short name may be another member's name.
        Platform::FileIdentity present;
        if (Platform::IdentifyFile(output.c_str(), present) == 0 &&
            std::find(placed.begin(), placed.end(), present) != placed.end()) {
            Refused.push_back(entry.Member);
            DeleteAnyFile(Destination + entry.Staged);
            continue;
        }
        if (!entry.Aside.empty())
            if (const uint32_t error =
                    Platform::MoveReplacing(output.c_str(), (Destination + entry.Aside).c_str()))
                return error;
        if (const uint32_t error =
                Platform::MoveReplacing((Destination + entry.Staged).c_str(), output.c_str()))
            return error;
        placed.push_back(entry.Identity);
    }
    const std::string donePath = Destination + DoneJournalName;
    FailedPath = journalPath;
    if (const uint32_t error = Platform::MoveReplacing(journalPath.c_str(), donePath.c_str()))
        return error;

    bool allDeleted = true;
    for (const Entry& entry : Entries)
        if (!entry.Aside.empty()) {
            DeleteAnyFile(Destination + entry.Aside);
            allDeleted &= !Exists(Destination + entry.Aside);
        }
    // An old file that could not be deleted now is left to the next run, with the journal.
    if (allDeleted) Platform::DeleteFileAt(donePath.c_str());
    FailedPath.clear();
    return 0;
}

void OutputTransaction::RollBack() {
    bool restored = true;
    for (auto entry = Entries.rbegin(); entry != Entries.rend(); ++entry) {
        const std::string output = Destination + entry->Output;
        const std::string staged = Destination + entry->Staged;
        if (!entry->Aside.empty()) {
            const std::string aside = Destination + entry->Aside;
            if (Exists(aside)) {
                Platform::SetAttributes(output.c_str(), 0); // a new read-only file is replaced too
                restored &= Platform::MoveReplacing(aside.c_str(), output.c_str()) == 0;
            }
        } else if (!Exists(staged) && Exists(output)) {
            DeleteAnyFile(output);
            restored &= !Exists(output);
        }
        if (Exists(staged)) DeleteAnyFile(staged);
    }
    for (auto folder = FoldersMade.rbegin(); folder != FoldersMade.rend(); ++folder)
        Platform::RemoveFolder((Destination + *folder).c_str());
    // A file that could not be put back keeps the journal, so that the next run tries again.
    if (restored) Platform::DeleteFileAt((Destination + JournalName).c_str());
}

void RecoverInterruptedRun(const char* DestFolder) {
    OutputTransaction transaction(DestFolder);
    const std::string journalPath = transaction.Destination + JournalName;
    const std::string donePath = transaction.Destination + DoneJournalName;
    const bool committed = !Exists(journalPath);
    std::string text;
    if (!ReadAll(committed ? donePath : journalPath, text) || !text.starts_with(JournalHeader))
        return;
    for (const std::string& line : Split(text.substr(std::strlen(JournalHeader)), '\n')) {
        const std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() == 4 && fields[0] == "F" && Confined(fields[1]) && Confined(fields[2]) &&
            (fields[3].empty() || Confined(fields[3])))
            transaction.Entries.push_back({fields[1], fields[2], fields[3], {}, 0});
        else if (fields.size() == 2 && fields[0] == "D" && Confined(fields[1]))
            transaction.FoldersMade.push_back(fields[1]);
    }
    if (!committed) {
        transaction.RollBack();
        return;
    }
    for (const auto& entry : transaction.Entries) {
        if (!entry.Aside.empty()) DeleteAnyFile(transaction.Destination + entry.Aside);
        if (Exists(transaction.Destination + entry.Staged))
            DeleteAnyFile(transaction.Destination + entry.Staged);
    }
    Platform::DeleteFileAt(donePath.c_str());
}
