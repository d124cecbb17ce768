// The extraction as one transaction, where only the host can step in: a run killed at each
// rename that puts its members in place, rolled back or finished by the next one; a rename
// that fails, undone; and a journal that names paths outside the destination.
#include "archive/ExtractAll.h"
#include "archive/OutputTransaction.h"
#include "platform/posix/hooks.h"
#include "tests/support/sandbox.h"
#include "tests/support/zipwriter.h"
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

using Pack = std::map<std::string, std::string>;

// Every file below folder with its bytes.
Pack FilesBelow(const Sandbox& box, const std::string& folder) {
    Pack files;
    const std::filesystem::path root = box.Native(folder);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (!entry.is_directory()) {
            const std::string relative = std::filesystem::relative(entry.path(), root).string();
            files[relative] = box.Read(folder + "\\" + relative);
        }
    return files;
}

// Folders below folder, by their paths there.
std::vector<std::string> FoldersBelow(const Sandbox& box, const std::string& folder) {
    std::vector<std::string> folders;
    const std::filesystem::path root = box.Native(folder);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_directory())
            folders.push_back(std::filesystem::relative(entry.path(), root).string());
    std::sort(folders.begin(), folders.end());
    return folders;
}

// The process dies: nothing after the rename it stops at runs, no destructor undoes anything.
struct Killed {};

const Pack OldPack = {{"AIDE.TXT", "ancienne aide"}, {"VARDELIN.INI", "version=1"}};
const Pack NewPack = {{"AIDE.TXT", "nouvelle aide"},
                      {"VARDELIN.INI", "version=2"},
                      {"quiz/niveau1.txt", "question 1"}};

std::string NewArchive() {
    return BuildZip({StoredMember("AIDE.TXT", "nouvelle aide"),
                     StoredMember("VARDELIN.INI", "version=2"),
                     StoredMember("quiz/niveau1.txt", "question 1")});
}

void WriteOldPack(const Sandbox& box) {
    std::filesystem::remove_all(box.Native("dest"));
    for (const auto& [name, content] : OldPack) box.Write("dest\\" + name, content);
}

// Killed before each rename of the commit (moving an old file aside, putting a new one in
// place, the journal's own rename that commits), or at the first deletion after the commit.
// The next run's recovery leaves the old pack exactly (killed before the commit) or the new
// one exactly (after it), and nothing of the run: no staged or kept-aside file, no journal,
// no folder made.
TEST(Transaction, ARunKilledAtAnyStepIsRolledBackOrFinishedByTheNext) {
    Sandbox box;
    box.Write("new.zip", NewArchive());
    // Two old files moved aside, three new files put in place, the commit: six renames.
    constexpr int Renames = 6;
    for (int killAt = 1; killAt <= Renames + 1; killAt++) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        const bool committed = killAt > Renames;
        WriteOldPack(box);
        int steps = 0;
        Platform::Hooks::OnMove = [&](const char*, const char*) -> uint32_t {
            if (++steps == killAt) throw Killed{};
            return 0;
        };
        Platform::Hooks::OnDelete = [&](const char*) -> uint32_t {
            if (++steps == killAt) throw Killed{};
            return 0;
        };
        EXPECT_THROW(ExtractAll(box.Path("new.zip").c_str(), box.Path("dest\\").c_str()), Killed);
        Platform::Hooks::OnMove = nullptr;
        Platform::Hooks::OnDelete = nullptr;
        EXPECT_TRUE(
            box.Exists(std::string("dest\\") + (committed ? DoneJournalName : JournalName)));

        RecoverInterruptedRun(box.Path("dest\\").c_str());
        EXPECT_EQ(FilesBelow(box, "dest"), committed ? NewPack : OldPack);
        EXPECT_EQ(FoldersBelow(box, "dest"),
                  committed ? std::vector<std::string>{"quiz"} : std::vector<std::string>{});
    }
}

// The next ExtractAll recovers first, then installs.
TEST(Transaction, TheNextRunRecoversBeforeItInstalls) {
    Sandbox box;
    box.Write("new.zip", NewArchive());
    WriteOldPack(box);
    int renames = 0;
    Platform::Hooks::OnMove = [&](const char*, const char*) -> uint32_t {
        if (++renames == 3) throw Killed{};
        return 0;
    };
    EXPECT_THROW(ExtractAll(box.Path("new.zip").c_str(), box.Path("dest\\").c_str()), Killed);
    Platform::Hooks::OnMove = nullptr;
    EXPECT_EQ(ExtractAll(box.Path("new.zip").c_str(), box.Path("dest\\").c_str()), 0);
    EXPECT_EQ(FilesBelow(box, "dest"), NewPack);
}

// A rename that fails puts everything back, whichever it is, and says which file and why.
TEST(Transaction, AFailedRenameRestoresTheOldPack) {
    Sandbox box;
    box.Write("new.zip", NewArchive());
    for (int failAt = 1; failAt <= 6; failAt++) {
        SCOPED_TRACE("rename " + std::to_string(failAt) + " refused");
        WriteOldPack(box);
        int renames = 0;
        Platform::Hooks::OnMove = [&](const char*, const char*) -> uint32_t {
            return ++renames == failAt ? 5u : 0u; // ERROR_ACCESS_DENIED
        };
        ExtractRun run;
        EXPECT_EQ(ExtractAll(box.Path("new.zip").c_str(), box.Path("dest\\").c_str(), &run), 3);
        Platform::Hooks::OnMove = nullptr;
        EXPECT_EQ(FilesBelow(box, "dest"), OldPack);
        EXPECT_TRUE(FoldersBelow(box, "dest").empty());
        EXPECT_EQ(run.FailedCode, 5u);
        EXPECT_FALSE(run.FailedPath.empty());
        for (const MemberOutcome& member : run.Members)
            EXPECT_NE(member.Fate, MemberFate::Installed) << member.Name;
    }
}

// The journal lies in the destination; what it names is always below it.
TEST(Transaction, AJournalNamingPathsOutsideTheDestinationTouchesNothingThere) {
    Sandbox box;
    box.Write("victime.txt", "intact");
    box.Write("dest\\AIDE.TXT", "aide");
    box.Write(std::string("dest\\") + JournalName,
              "zip extraction journal 1\nF\t..\\victime.txt\t..\\victime.txt\t\n"
              "F\tC:\\victime.txt\tAIDE.TXT\t..\\victime.txt\nD\t..\\\n");
    RecoverInterruptedRun(box.Path("dest\\").c_str());
    EXPECT_EQ(box.Read("victime.txt"), "intact");
    EXPECT_EQ(box.Read("dest\\AIDE.TXT"), "aide");
    EXPECT_FALSE(box.Exists(std::string("dest\\") + JournalName));
}

} // namespace
