// The installer window's logic with fake controls and the host's platform fakes: the install
// sequence's steps in order with their arguments, what the world looks like at each of them,
// repaints during and after a run, installs that miss members or cannot read their archive,
// a payload changed after it was written, a step's failure shown in the error box and then in
// the window, the temporary folder's rules, links on the way, and the buttons.
#include "installer/UninstallRecord.h"
#include "installer/Unit1.h"
#include "platform/files.h"
#include "platform/posix/app_fakes.h"
#include "platform/posix/hooks.h"
#include "platform/posix/shell_fakes.h"
#include "platform/posix/uninstallkey_fake.h"
#include "platform/privatefile.h"
#include "tests/host/fake_toolkit.h"
#include "tests/support/sandbox.h"
#include "tests/support/zipwriter.h"
#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <tuple>
#include <zlib.h>

namespace {

using Platform::AppFakes::ErrorBoxes;
using Platform::Fakes::SavedLinks;

const std::string Installed = "Program files\\Tirvo\\Vardeline\\";
const std::string Finished = "Installation terminée.";
const std::string Target = "C:\\program files\\tirvo\\tirvo.exe";
const std::string StartIn = "C:\\program files\\tirvo\\";
const std::string TempFileFailed = "Installation impossible\u00A0: Zip.dat non écrit.";

// The events of one whole run of the sequence, in order.
const std::vector<std::string> RunEvents = {
    "Timer1.Enabled=0", "Progress.Position=33",       "Progress.Repaint", "Progress.Position=66",
    "Progress.Repaint", "Lcours.Caption=" + Finished, "Lcours.Repaint",   "Lancer.Enabled=1",
    "Site.Enabled=1",   "Quitter.Enabled=1",          "Mail.Enabled=1",   "Progress.Position=100",
    "Progress.Repaint",
};

const std::string Unreadable = "Installation impossible\u00A0: archive illisible.";
const std::string Damaged = "Installation impossible\u00A0: archive altérée.";

// The events of a run that missed members: the same steps, the status saying so, and no
// last move of the progress bar.
std::vector<std::string> ShortRunEvents(const std::string& status) {
    std::vector<std::string> events = {"Timer1.Enabled=1"};
    events.insert(events.end(), RunEvents.begin(), RunEvents.end() - 2);
    std::replace(events.begin(), events.end(), "Lcours.Caption=" + Finished,
                 "Lcours.Caption=" + status);
    return events;
}

// The SHA-256 of bytes by the platform's hashing, as the build takes the payload's.
std::string Sha256HexOf(const Sandbox& box, const std::string& bytes) {
    box.Write("digest.bin", bytes);
    Platform::ClosingFile file;
    if (Platform::OpenRead(box.Path("digest.bin").c_str(), file.File) != 0) return {};
    return Platform::Sha256Hex(file.File);
}

class InstallerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Platform::Fakes::Reset();
        Platform::AppFakes::Reset();
        Box.Write("Temp\\keep", "");
        Box.Write("Public\\Bureau\\keep", "");
        Box.Write("Tous\\Menu\\programmes\\keep", "");
        Box.Write("Program files\\Tirvo\\keep", "");
        // The program's own file, which the install copies as its uninstaller.
        Box.Write("Vardeline.exe", "MZ programme");
        Platform::UninstallKeyFake::Reset();
        auto& folders = Platform::AppFakes::KnownFolders;
        folders[Platform::KnownFolder::PublicDesktop] = Box.Path("Public\\Bureau");
        folders[Platform::KnownFolder::CommonStartMenu] = Box.Path("Tous\\Menu");
        folders[Platform::KnownFolder::CommonPrograms] = Box.Path("Tous\\Menu\\Programs");
        Platform::AppFakes::TempFolder = Box.Path("Temp") + "\\";
        SetPayload(Payload);
        // Deletions go through after being recorded, in their place among the window's events;
        // those of the extraction below the install folder (its kept-aside old files and its
        // journal) are its own, not a step's.
        Platform::Hooks::OnDelete = [this](const char* path) {
            if (!std::string_view(path).starts_with("C:\\Program files\\Tirvo\\Vardeline\\"))
                Toolkit.Record(std::string("delete ") + path);
            return 0u;
        };
    }
    void TearDown() override {
        Platform::Fakes::Reset();
        Platform::AppFakes::Reset();
    }

    // The window in its Created state, the events of its creation forgotten.
    TForm1& MakeWindow() {
        Window = std::make_unique<TForm1>(Toolkit);
        Toolkit.Events.clear();
        return *Window;
    }

    // The payload built into the program, with the digest the build takes of it.
    void SetPayload(const std::string& payload) const {
        Platform::AppFakes::Resources[{"ZIP", 1}] = payload;
        Platform::AppFakes::Resources[{"SHA256", 1}] = Sha256HexOf(Box, payload);
    }

    // Whether a private folder of the run holds the payload's file now.
    bool TempFileThere() const {
        for (const auto& entry : std::filesystem::directory_iterator(Box.Native("Temp")))
            if (entry.path().filename().string().starts_with("Vardeline-") &&
                std::filesystem::exists(entry.path() / "Zip.dat"))
                return true;
        return false;
    }

    // The temporary folder holds what it held before the run, and nothing of the run.
    void ExpectTempFolderClean() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Box.Native("Temp")))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"keep"});
    }

    void ExpectInstalledState() const {
        EXPECT_EQ(Toolkit.Captions.at("Lcours"), Finished);
        EXPECT_EQ(Window->ExitCode, 0);
        EXPECT_EQ(Toolkit.ProgressPosition, 100);
        for (const auto& [caption, enabled] : Toolkit.ButtonEnabled)
            EXPECT_TRUE(enabled) << caption;
    }

    // Both links made, the buttons usable, but the status tells and the bar stops at 66.
    void ExpectIncompleteState(const std::string& status, int exitCode) const {
        EXPECT_EQ(Window->ExitCode, exitCode);
        // The extractor's deletion of a failed member's output is its own, not a step's.
        std::vector<std::string> steps = Toolkit.Events;
        std::erase_if(steps, [](const std::string& event) {
            return event.starts_with("delete C:\\Program files\\");
        });
        EXPECT_EQ(steps, ShortRunEvents(status));
        EXPECT_EQ(Toolkit.Captions.at("Lcours"), status);
        EXPECT_EQ(Toolkit.ProgressPosition, 66);
        for (const auto& [caption, enabled] : Toolkit.ButtonEnabled)
            EXPECT_TRUE(enabled) << caption;
        EXPECT_EQ(SavedLinks.size(), 2u);
        ExpectTempFolderClean();
        EXPECT_FALSE(Toolkit.TimerEnabled);
        EXPECT_TRUE(ErrorBoxes.empty());
    }

    void ExpectCreatedState() const {
        EXPECT_EQ(Toolkit.Captions.at("Ltitre"), "Vardeline");
        EXPECT_EQ(Toolkit.Captions.at("Lcours"), "Installation en cours...");
        EXPECT_EQ(Toolkit.ProgressPosition, 0);
        EXPECT_EQ(Toolkit.ButtonEnabled.size(), 4u);
        for (const auto& [caption, enabled] : Toolkit.ButtonEnabled)
            EXPECT_FALSE(enabled) << caption;
    }

    const std::string Payload = BuildZip({StoredMember("QUESTION.TXT", "Combien font 6 x 7 ?"),
                                          StoredMember("SCORES.DAT", PatternBytes(5000))});
    Sandbox Box;
    FakeToolkit Toolkit;
    std::unique_ptr<TForm1> Window;
};

TEST_F(InstallerTest, CreationShowsTheTitleWithAllButtonsDisabledAndTheTimerOff) {
    MakeWindow();
    EXPECT_TRUE(Toolkit.BackgroundClear);
    EXPECT_FALSE(Toolkit.TimerEnabled);
    ExpectCreatedState();
}

TEST_F(InstallerTest, APaintArmsTheTimerAndItsEventRunsTheFourteenStepsInOrder) {
    MakeWindow();
    struct Moment {
        std::string Event;
        bool TempFileThere;
        bool MembersThere;
        size_t LinksSaved;
    };
    std::vector<Moment> moments;
    Toolkit.OnEvent = [&](const std::string& event) {
        moments.push_back(
            {event, TempFileThere(), Box.Exists(Installed + "QUESTION.TXT"), SavedLinks.size()});
    };
    std::vector<uint32_t> writes;
    bool folderMadeBeforeWriting = false;
    Platform::Hooks::OnWrite = [&](uint32_t& count) {
        if (writes.empty()) folderMadeBeforeWriting = Box.Exists(Installed);
        writes.push_back(count);
        return 0u;
    };

    EXPECT_FALSE(Toolkit.FireTimer()) << "no event before the first paint";
    Toolkit.Paint();
    ASSERT_TRUE(Toolkit.FireTimer());

    std::vector<std::string> expected = {"Timer1.Enabled=1"};
    expected.insert(expected.end(), RunEvents.begin(), RunEvents.end());
    EXPECT_EQ(Toolkit.Events, expected);
    // Steps 2 to 5: the install folder made first, the program's own module looked up,
    // then the whole payload written in one piece into the run's private folder.
    EXPECT_TRUE(folderMadeBeforeWriting);
    EXPECT_EQ(Platform::AppFakes::ModulesAsked, std::vector<std::string>{"Vardeline.exe"});
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front(), Payload.size());
    // Step 6 extracted into the install folder before the progress moved; step 8 deleted
    // the temporary file after it; the links came one per call, Start menu first.
    for (const Moment& moment : moments) {
        if (moment.Event == "Progress.Position=33") {
            EXPECT_TRUE(moment.TempFileThere);
            EXPECT_TRUE(moment.MembersThere);
            EXPECT_EQ(moment.LinksSaved, 0u);
        }
        if (moment.Event == "Progress.Position=66") {
            EXPECT_FALSE(moment.TempFileThere);
            EXPECT_EQ(moment.LinksSaved, 1u);
        }
        if (moment.Event == "Lcours.Caption=" + Finished) {
            EXPECT_EQ(moment.LinksSaved, 2u);
        }
    }
    EXPECT_EQ(Box.Read(Installed + "QUESTION.TXT"), "Combien font 6 x 7 ?");
    EXPECT_EQ(Box.Read(Installed + "SCORES.DAT"), PatternBytes(5000));
    ASSERT_EQ(SavedLinks.size(), 2u);
    const Platform::Fakes::SavedLink startMenu{Box.Path("Tous\\Menu\\programmes\\Tirvo\\Tirvo.lnk"),
                                               Target, "", StartIn};
    const Platform::Fakes::SavedLink desktop{Box.Path("Public\\Bureau\\Tirvo.lnk"), Target, "",
                                             StartIn};
    for (const auto& [saved, wanted] :
         {std::pair{SavedLinks[0], startMenu}, std::pair{SavedLinks[1], desktop}}) {
        EXPECT_EQ(saved.FileName, wanted.FileName);
        EXPECT_EQ(saved.Path, wanted.Path);
        EXPECT_EQ(saved.Arguments, wanted.Arguments);
        EXPECT_EQ(saved.WorkingDirectory, wanted.WorkingDirectory);
    }
    ExpectInstalledState();
    ExpectTempFolderClean();
    EXPECT_FALSE(Toolkit.TimerEnabled);
    EXPECT_TRUE(ErrorBoxes.empty());
    EXPECT_EQ(Platform::AppFakes::Terminations, 0);
}

TEST_F(InstallerTest, ATimerEventDuringTheRunIsDroppedAndTheRepaintRunsItOnceMoreAfter) {
    MakeWindow();
    int pumps = 0;
    // A paint and then a timer event dispatched by the extractor's message pump.
    Platform::Hooks::OnPump = [&] {
        if (pumps++ > 0) return;
        Toolkit.Paint();
        EXPECT_TRUE(Toolkit.FireTimer());
    };
    Toolkit.Paint();
    Toolkit.FireTimer();
    ASSERT_GT(pumps, 0);

    std::vector<std::string> expected = {"Timer1.Enabled=1", "Timer1.Enabled=0",
                                         "Timer1.Enabled=1"};
    expected.insert(expected.end(), RunEvents.begin() + 1, RunEvents.end());
    EXPECT_EQ(Toolkit.Events, expected) << "one run, with no second one inside it";
    EXPECT_TRUE(Toolkit.TimerEnabled) << "the paint during the run left the timer armed";
    ExpectInstalledState();

    // The run the paint asked for comes at the next tick and writes everything again.
    Box.Write(Installed + "QUESTION.TXT", "abîmé");
    Toolkit.Events.clear();
    SavedLinks.clear();
    ASSERT_TRUE(Toolkit.FireTimer());
    EXPECT_EQ(Toolkit.Events, RunEvents);
    EXPECT_EQ(Box.Read(Installed + "QUESTION.TXT"), "Combien font 6 x 7 ?");
    EXPECT_EQ(SavedLinks.size(), 2u);
    ExpectInstalledState();
    EXPECT_FALSE(Toolkit.TimerEnabled);
}

TEST_F(InstallerTest, ARepaintOfTheFinishedWindowRunsTheWholeSequenceAgain) {
    MakeWindow();
    Toolkit.Paint();
    Toolkit.FireTimer();
    Box.Write(Installed + "SCORES.DAT", "");
    Toolkit.Events.clear();

    Toolkit.Paint();
    Toolkit.Paint(); // a second paint does not restart anything
    ASSERT_TRUE(Toolkit.FireTimer());
    std::vector<std::string> expected = {"Timer1.Enabled=1", "Timer1.Enabled=1"};
    expected.insert(expected.end(), RunEvents.begin(), RunEvents.end());
    EXPECT_EQ(Toolkit.Events, expected);
    EXPECT_EQ(Box.Read(Installed + "SCORES.DAT"), PatternBytes(5000));
    EXPECT_EQ(SavedLinks.size(), 4u);
    ExpectInstalledState();
}

TEST_F(InstallerTest, AMissingPayloadEndsWithAnUnreadableArchiveAndBothLinks) {
    Platform::AppFakes::Resources.clear();
    MakeWindow();
    bool tempFileWritten = false;
    Toolkit.OnEvent = [&](const std::string& event) {
        if (event == "Progress.Position=33") tempFileWritten = TempFileThere();
    };
    Toolkit.Paint();
    Toolkit.FireTimer();

    EXPECT_TRUE(tempFileWritten);
    EXPECT_FALSE(Box.Exists(Installed + "QUESTION.TXT"));
    ExpectIncompleteState(Unreadable, 4);
}

// The payload read back is checked against the digest taken at build time before anything is
// installed: a byte changed after the write (or a program without the digest) installs
// nothing and says the archive is damaged.
TEST_F(InstallerTest, APayloadThatIsNotTheOneBuiltInInstallsNothing) {
    for (const bool digestMissing : {false, true}) {
        SCOPED_TRACE(digestMissing ? "no digest" : "a changed byte");
        Toolkit.Events.clear();
        SavedLinks.clear();
        if (digestMissing) {
            Platform::AppFakes::Resources.erase({"SHA256", 1});
        } else {
            // The bytes as the temporary file holds them once another process wrote into it.
            std::string changed = Payload;
            changed[changed.find("Combien")] = 'K';
            Platform::AppFakes::Resources[{"SHA256", 1}] = Sha256HexOf(Box, changed);
        }
        MakeWindow();
        Toolkit.Paint();
        Toolkit.FireTimer();
        EXPECT_FALSE(Box.Exists(Installed + "QUESTION.TXT"));
        EXPECT_FALSE(Box.Exists(Installed + "SCORES.DAT"));
        ExpectIncompleteState(Damaged, 4);
    }
}

// Every file below the install folder, by its path there, sorted.
std::vector<std::string> FilesBelow(const Sandbox& box, const std::string& folder) {
    std::vector<std::string> files;
    if (!box.Exists(folder)) return files;
    const std::filesystem::path root = box.Native(folder);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (!entry.is_directory())
            files.push_back(std::filesystem::relative(entry.path(), root).string());
    std::sort(files.begin(), files.end());
    return files;
}

enum class Loss {
    FolderInAFilesPlace,
    UnsafeNameAndBadCrc,
    InstallFolderIsAFile,
    NotAnArchive,
    DamagedDirectory
};

struct LossCase {
    const char* Shows;
    Loss Make;
    const char* Status;
    // What the error box names (the file and the reason), or nothing: no box.
    const char* BoxNames;
    int ExitCode;
};

class LossTest : public InstallerTest, public ::testing::WithParamInterface<LossCase> {};

// A member that fails rolls the whole extraction back: nothing of the pack is installed, no
// temporary file stays, and the error box names the file and the reason.
TEST_P(LossTest, SaysWhatWasNotInstalledAndARunWithoutTheFaultEndsInstalled) {
    const LossCase& c = GetParam();
    std::string payload = Payload;
    if (c.Make == Loss::FolderInAFilesPlace) Box.Write(Installed + "SCORES.DAT\\keep", "");
    if (c.Make == Loss::UnsafeNameAndBadCrc) {
        ZipMember damaged = StoredMember("SCORES.DAT", PatternBytes(5000));
        damaged.Crc ^= 1;
        payload = BuildZip({StoredMember("QUESTION.TXT", "Combien font 6 x 7 ?"),
                            StoredMember("../HORS.TXT", "dehors"), damaged});
    }
    if (c.Make == Loss::InstallFolderIsAFile) Box.Write("Program files\\Tirvo\\Vardeline", "");
    if (c.Make == Loss::NotAnArchive) payload = "Ceci n'est pas une archive.";
    if (c.Make == Loss::DamagedDirectory) {
        // The second central header's signature damaged: the first member is readable, but
        // nothing of an archive with a damaged directory is installed.
        const size_t first = payload.find("PK\x01\x02");
        payload[payload.find("PK\x01\x02", first + 4) + 3] = 9;
    }
    SetPayload(payload);
    MakeWindow();
    Toolkit.Paint();
    Toolkit.FireTimer();

    if (c.BoxNames) {
        ASSERT_EQ(ErrorBoxes.size(), 1u);
        EXPECT_NE(ErrorBoxes[0].Text.find(c.BoxNames), std::string::npos) << ErrorBoxes[0].Text;
        EXPECT_NE(ErrorBoxes[0].Text.find("Rien n’a été installé"), std::string::npos);
        ErrorBoxes.clear();
    }
    ExpectIncompleteState(c.Status, c.ExitCode);
    EXPECT_FALSE(Box.Exists(Installed + "QUESTION.TXT"));
    EXPECT_FALSE(Box.Exists("Program files\\Tirvo\\HORS.TXT"));
    // Only what was there before: no temporary file, no journal.
    const std::vector<std::string> before = c.Make == Loss::FolderInAFilesPlace
                                                ? std::vector<std::string>{"SCORES.DAT/keep"}
                                                : std::vector<std::string>{};
    if (c.Make != Loss::InstallFolderIsAFile) {
        EXPECT_EQ(FilesBelow(Box, Installed), before);
    }

    // Once the fault is gone, the run that a repaint starts ends as a whole install.
    std::filesystem::remove_all(Box.Native("Program files/Tirvo/Vardeline"));
    SetPayload(Payload);
    Toolkit.Paint();
    ASSERT_TRUE(Toolkit.FireTimer());
    ExpectInstalledState();
    EXPECT_EQ(Box.Read(Installed + "SCORES.DAT"), PatternBytes(5000));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LossTest,
    ::testing::Values(
        LossCase{"AFolderInAFilesPlace", Loss::FolderInAFilesPlace,
                 "2 fichiers n’ont pas pu être installés.",
                 "SCORES.DAT\u00A0: Un dossier porte ce nom", 5},
        LossCase{"AnUnsafeNameAndABadCrc", Loss::UnsafeNameAndBadCrc,
                 "3 fichiers n’ont pas pu être installés.", "SCORES.DAT\u00A0: Contenu altéré", 5},
        LossCase{"TheInstallFolderAFile", Loss::InstallFolderIsAFile,
                 "2 fichiers n’ont pas pu être installés.", "QUESTION.TXT\u00A0: ", 5},
        LossCase{"NotAnArchive", Loss::NotAnArchive,
                 "Installation impossible\u00A0: archive illisible.", nullptr, 4},
        LossCase{"ADamagedDirectory", Loss::DamagedDirectory, Damaged.c_str(), nullptr, 4}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.Shows); });

// An install over an earlier one is one transaction: whatever fails, before or while the new
// files are put in place, the old pack stays byte for byte, nothing of the run stays (no
// temporary file, no journal, no Zip.dat), and the cause is named.
TEST_F(InstallerTest, AFailedInstallLeavesTheOldPackAsItWas) {
    const std::map<std::string, std::string> oldPack = {
        {"QUESTION.TXT", "Ancienne question"},
        {"SCORES.DAT", "anciens scores"},
        {"LISEZMOI.TXT", "ancien lisez-moi"},
    };
    struct Case {
        const char* Shows;
        std::function<void()> Make;
        const char* Status;
        const char* BoxNames;
    };
    const std::string tempRoot = Box.Path("Temp");
    const std::string installRoot = "C:\\Program files\\Tirvo\\Vardeline\\";
    const Case cases[] = {
        {"a full destination volume",
         [&] {
             Platform::Hooks::FreeSpace = [&](const char* folder) -> uint64_t {
                 return std::string(folder) == installRoot ? 70000 : 1u << 30;
             };
         },
         // 64 KiB of margin, and 4 KiB and 8 KiB for the two members: 77,824 bytes.
         "Installation impossible\u00A0: espace disque insuffisant.",
         "Il manque 8\u00A0Ko sur le disque de «\u00A0C:\\Program "
         "files\\Tirvo\\Vardeline\\\u00A0»"},
        {"a full temporary volume",
         [&] {
             Platform::Hooks::FreeSpace = [&](const char* folder) -> uint64_t {
                 return std::string(folder).starts_with(tempRoot) ? 1000 : 1u << 30;
             };
         },
         "Installation impossible\u00A0: espace disque insuffisant.", "Temp"},
        {"a member failing its CRC after another",
         [&] {
             ZipMember damaged = StoredMember("SCORES.DAT", PatternBytes(5000));
             damaged.Crc ^= 1;
             SetPayload(BuildZip({StoredMember("QUESTION.TXT", "Combien font 6 x 7 ?"), damaged,
                                  StoredMember("AIDE.TXT", "aide")}));
         },
         "3 fichiers n’ont pas pu être installés.", "SCORES.DAT\u00A0: Contenu altéré"},
        {"a full disk while a member is written",
         [&] {
             Platform::Hooks::OnWrite = [](uint32_t& count) {
                 return count == 5000 ? 112u : 0u; // ERROR_DISK_FULL, on the second member
             };
         },
         "2 fichiers n’ont pas pu être installés.", "SCORES.DAT\u00A0: Disque plein"},
        {"the last rename refused (the old file open in another process)",
         [&] {
             // ERROR_SHARING_VIOLATION: the open file cannot be moved aside.
             Platform::Hooks::OnMove = [&](const char* from, const char*) {
                 return std::string(from) == installRoot + "SCORES.DAT" ? 32u : 0u;
             };
         },
         "2 fichiers n’ont pas pu être installés.", "SCORES.DAT\u00A0: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shows);
        std::filesystem::remove_all(Box.Native(Installed));
        for (const auto& [name, content] : oldPack) Box.Write(Installed + name, content);
        SetPayload(Payload);
        Platform::Hooks::FreeSpace = nullptr;
        Platform::Hooks::OnWrite = nullptr;
        Platform::Hooks::OnMove = nullptr;
        ErrorBoxes.clear();
        Toolkit.Events.clear();
        c.Make();
        MakeWindow();
        Toolkit.Paint();
        Toolkit.FireTimer();

        for (const auto& [name, content] : oldPack) EXPECT_EQ(Box.Read(Installed + name), content);
        EXPECT_EQ(FilesBelow(Box, Installed),
                  (std::vector<std::string>{"LISEZMOI.TXT", "QUESTION.TXT", "SCORES.DAT"}));
        ExpectTempFolderClean();
        EXPECT_EQ(Toolkit.Captions.at("Lcours"), c.Status);
        EXPECT_LT(Toolkit.ProgressPosition, 100);
        ASSERT_EQ(ErrorBoxes.size(), 1u);
        EXPECT_NE(ErrorBoxes[0].Text.find(c.BoxNames), std::string::npos) << ErrorBoxes[0].Text;
    }
}

// A first install that fails half-way leaves no folder of its own behind.
TEST_F(InstallerTest, AFailedFirstInstallLeavesNoFolder) {
    std::filesystem::remove(Box.Native("Program files/Tirvo/keep"));
    std::filesystem::remove(Box.Native("Program files/Tirvo"));
    ZipMember damaged = StoredMember("SCORES.DAT", PatternBytes(5000));
    damaged.Crc ^= 1;
    SetPayload(BuildZip({StoredMember("QUESTION.TXT", "Combien font 6 x 7 ?"),
                         StoredMember("quiz\\niveau1\\A.TXT", "a"), damaged}));
    MakeWindow();
    Toolkit.Paint();
    Toolkit.FireTimer();
    EXPECT_FALSE(Box.Exists("Program files\\Tirvo"));
    EXPECT_TRUE(Box.Exists("Program files"));
    ExpectTempFolderClean();
    ASSERT_EQ(ErrorBoxes.size(), 1u);
}

// The program runs elevated: what an earlier run or another process left at the old fixed
// name of the temporary file is neither in the way nor followed.
TEST_F(InstallerTest, LeftoversAtTheOldTemporaryNameNeitherBlockNorAreFollowed) {
    Box.Write("Ailleurs\\victime.txt", "intact");
    struct Case {
        const char* Shows;
        std::function<void()> Leave;
    };
    const Case cases[] = {
        {"a folder", [this] { Box.Write("Temp\\Zip.dat\\keep", ""); }},
        {"a read-only file",
         [this] {
             Box.Write("Temp\\Zip.dat", "ancien");
             std::filesystem::permissions(Box.Native("Temp\\Zip.dat"),
                                          std::filesystem::perms::owner_read);
         }},
        {"a link to another file",
         [this] {
             std::filesystem::create_symlink(Box.Native("Ailleurs\\victime.txt"),
                                             Box.Native("Temp\\Zip.dat"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shows);
        std::filesystem::remove_all(Box.Native("Program files\\Tirvo\\Vardeline"));
        c.Leave();
        MakeWindow();
        Toolkit.Paint();
        Toolkit.FireTimer();
        ExpectInstalledState();
        EXPECT_EQ(Box.Read(Installed + "QUESTION.TXT"), "Combien font 6 x 7 ?");
        EXPECT_EQ(Box.Read("Ailleurs\\victime.txt"), "intact");
        EXPECT_TRUE(
            std::filesystem::exists(std::filesystem::symlink_status(Box.Native("Temp\\Zip.dat"))))
            << "what was left is left alone";
        std::filesystem::permissions(Box.Native("Temp"), std::filesystem::perms::owner_all);
        std::filesystem::remove_all(Box.Native("Temp\\Zip.dat"));
        ExpectTempFolderClean();
    }
}

TEST_F(InstallerTest, TheTemporaryFolderIsTakenOnlyWhenTheSystemReportsOneThatFits) {
    TForm1& window = MakeWindow();
    const std::string fits = "C:\\" + std::string(1019, 't') + "\\"; // 1,023 characters
    const std::string tooLong = "C:\\" + std::string(1020, 't') + "\\";
    struct Case {
        const char* Shows;
        std::optional<std::string> Reported;
        std::string Expected;
    };
    const Case cases[] = {
        {"a folder", "C:\\Temp\\", "C:\\Temp\\"},
        {"a failure", std::nullopt, ""},
        {"the longest that fits with its final zero", fits, fits},
        {"one character more", tooLong, ""},
    };
    for (const Case& c : cases) {
        Platform::AppFakes::TempFolder = c.Reported;
        EXPECT_EQ(window.GetTempFolder(), c.Expected) << c.Shows;
    }
}

TEST_F(InstallerTest, EachButtonHandsItsTargetToTheShellAsTheUserOrSaysWhatToOpen) {
    MakeWindow();
    Toolkit.Paint();
    Toolkit.FireTimer();
    const std::string program = "C:\\program files\\tirvo\\TIRVO.EXE";
    const std::string mail = VARDELINE_TEST_MAIL_ADDRESS;
    struct Case {
        std::string Caption;
        bool ProgramThere;
        bool ShellStartsAsUser;
        std::vector<Platform::AppFakes::ShellOpenCall> Opens;
        std::string Told; // the information box's text, or empty for none
    };
    const auto form = FakeToolkit::FormHandle;
    const Case cases[] = {
        {"LANCER", true, true, {{form, program, "", "C:\\program files\\tirvo"}}, ""},
        {"SITE WEB", true, true, {{form, VARDELINE_TEST_SITE_ADDRESS, "", ""}}, ""},
        {"Ecrire à l'auteur", true, true, {{form, mail, "", ""}}, ""},
        {"QUITTER", true, true, {}, ""},
        {"LANCER",
         false,
         true,
         {},
         "Le programme «\u00A0" + program + "\u00A0» est introuvable\u00A0: il n’a pas été lancé."},
        {"LANCER",
         true,
         false,
         {},
         "Le programme n’a pas pu être lancé sans les droits d’administrateur. Lancez "
         "vous-même\u00A0: " +
             program},
        {"SITE WEB",
         true,
         false,
         {},
         "Le navigateur n’a pas pu être ouvert sans les droits d’administrateur. Ouvrez vous-même "
         "l’adresse\u00A0: " VARDELINE_TEST_SITE_ADDRESS},
        {"Ecrire à l'auteur",
         true,
         false,
         {},
         "La messagerie n’a pas pu être ouverte sans les droits d’administrateur. Écrivez "
         "vous-même à\u00A0: " +
             mail.substr(mail.find(':') + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption + (c.ProgramThere ? "" : ", no program") +
                     (c.ShellStartsAsUser ? "" : ", no desktop shell"));
        std::filesystem::remove_all(Box.Native("program files"));
        if (c.ProgramThere) Box.Write("program files\\tirvo\\TIRVO.EXE", "MZ");
        Platform::AppFakes::ShellStartsAsUser = c.ShellStartsAsUser;
        Platform::AppFakes::ShellOpens.clear();
        Platform::AppFakes::InformationBoxes.clear();
        Platform::AppFakes::Terminations = 0;
        Toolkit.Click(c.Caption);
        ASSERT_EQ(Platform::AppFakes::ShellOpens.size(), c.Opens.size());
        for (size_t i = 0; i < c.Opens.size(); i++) {
            const auto& open = Platform::AppFakes::ShellOpens[i];
            EXPECT_EQ(open.Owner, c.Opens[i].Owner);
            EXPECT_EQ(open.File, c.Opens[i].File);
            EXPECT_EQ(open.Parameters, c.Opens[i].Parameters);
            EXPECT_EQ(open.Directory, c.Opens[i].Directory);
        }
        const auto& told = Platform::AppFakes::InformationBoxes;
        if (c.Told.empty()) {
            EXPECT_TRUE(told.empty());
        } else {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].Caption, "Vardeline");
            EXPECT_EQ(told[0].Text, c.Told);
        }
        EXPECT_EQ(Platform::AppFakes::Terminations, 1);
    }
}

// A folder that a link's place needs and the system does not know: everything is installed,
// but the status says a link is missing and the bar stops short.
TEST_F(InstallerTest, ALinkThatCannotBeMadeIsSaidAndTheBarStopsShort) {
    Platform::AppFakes::KnownFolders.erase(Platform::KnownFolder::PublicDesktop);
    MakeWindow();
    Toolkit.Paint();
    Toolkit.FireTimer();
    const std::string status = "Pack installé, raccourci non créé.";
    EXPECT_EQ(Toolkit.Events, ShortRunEvents(status));
    EXPECT_EQ(Box.Read(Installed + "SCORES.DAT"), PatternBytes(5000));
    EXPECT_EQ(SavedLinks.size(), 1u);
    EXPECT_EQ(Toolkit.ProgressPosition, 66);
    EXPECT_TRUE(ErrorBoxes.empty());
    EXPECT_EQ(Window->ExitCode, 6);
}

enum class Fault {
    MissingTempFolder,
    RelativeTempFolder,
    TooLongTempFolder,
    TempFolderThroughLink,
    NoTempFolder,
    ShortWrite,
    WriteError,
    OutOfMemory,
    FailedOutputNotDeleted,
    InstallFolderIsALink,
    TirvoFolderIsALink
};

struct FailureCase {
    const char* Shows;
    Fault Make;
    const char* Text;      // of the error box, after the path of the file it names, if any
    const char* NamedFile; // how that path begins, below the sandbox; null when none is named
    const char* Status;    // then shown in the window
    int Progress;          // where the bar stopped
    int ExitCode;
};

class StepFailureTest : public InstallerTest, public ::testing::WithParamInterface<FailureCase> {};

// A step that raises ends the sequence there: the error box first, then a window that says
// the install is impossible and lets the user quit or write to the author, nothing else.
// Nothing of the run is left in the temporary folder, and nothing is written elsewhere.
TEST_P(StepFailureTest, ShowsTheErrorBoxThenSaysTheInstallIsImpossibleAndLetsTheUserQuit) {
    const FailureCase& c = GetParam();
    Box.Write("Ailleurs\\keep", "");
    if (c.Make == Fault::MissingTempFolder) Platform::AppFakes::TempFolder = "C:\\Missing\\";
    if (c.Make == Fault::RelativeTempFolder) Platform::AppFakes::TempFolder = "Temp\\";
    if (c.Make == Fault::TooLongTempFolder)
        Platform::AppFakes::TempFolder = "C:\\" + std::string(205, 't') + "\\";
    if (c.Make == Fault::TempFolderThroughLink) {
        std::filesystem::create_symlink(Box.Native("Ailleurs"), Box.Native("Lien"));
        Platform::AppFakes::TempFolder = "C:\\Lien\\";
    }
    if (c.Make == Fault::NoTempFolder) Platform::AppFakes::TempFolder.reset();
    if (c.Make == Fault::ShortWrite)
        Platform::Hooks::OnWrite = [](uint32_t& count) {
            count /= 2;
            return 0u;
        };
    if (c.Make == Fault::WriteError) Platform::Hooks::OnWrite = [](uint32_t&) { return 1117u; };
    if (c.Make == Fault::OutOfMemory)
        Platform::Hooks::OnWrite = [](uint32_t&) -> uint32_t { throw std::bad_alloc(); };
    if (c.Make == Fault::FailedOutputNotDeleted) {
        ZipMember damaged = PackedMember("SCORES.DAT", 8, "\xFF\xFF\xFF\xFF", "abc");
        SetPayload(BuildZip({damaged}));
        Platform::Hooks::OnDelete = [](const char* path) {
            return std::string(path).starts_with("C:\\Program files\\") ? 5u : 0u;
        };
    }
    if (c.Make == Fault::InstallFolderIsALink)
        std::filesystem::create_symlink(Box.Native("Ailleurs"),
                                        Box.Native("Program files\\Tirvo\\Vardeline"));
    if (c.Make == Fault::TirvoFolderIsALink) {
        std::filesystem::remove_all(Box.Native("Program files\\Tirvo"));
        std::filesystem::create_symlink(Box.Native("Ailleurs"), Box.Native("Program files\\Tirvo"));
    }
    MakeWindow();
    size_t boxesBeforeStatus = 0;
    Toolkit.OnEvent = [&](const std::string& event) {
        if (event.starts_with("Lcours.Caption=")) boxesBeforeStatus = ErrorBoxes.size();
    };
    Toolkit.Paint();
    Toolkit.FireTimer();

    ASSERT_EQ(ErrorBoxes.size(), 1u);
    EXPECT_EQ(ErrorBoxes[0].Caption, "Vardeline");
    const std::string& text = ErrorBoxes[0].Text;
    if (c.NamedFile) {
        EXPECT_TRUE(text.starts_with(Box.Path(c.NamedFile))) << text;
        EXPECT_TRUE(text.ends_with(std::string("\u00A0: ") + c.Text)) << text;
    } else {
        EXPECT_EQ(text, c.Text);
    }
    EXPECT_EQ(boxesBeforeStatus, 1u) << "the box is shown before the status changes";
    std::vector<std::string> steps = Toolkit.Events;
    std::erase_if(steps, [](const std::string& event) { return event.starts_with("delete "); });
    std::vector<std::string> expected = {"Timer1.Enabled=1", "Timer1.Enabled=0"};
    if (c.Progress >= 33)
        expected.insert(expected.end(), {"Progress.Position=33", "Progress.Repaint"});
    expected.insert(expected.end(), {std::string("Lcours.Caption=") + c.Status, "Lcours.Repaint",
                                     "Quitter.Enabled=1", "Mail.Enabled=1"});
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(Toolkit.ProgressPosition, c.Progress);
    EXPECT_EQ(Window->ExitCode, c.ExitCode);
    EXPECT_FALSE(Toolkit.ButtonEnabled.at("LANCER"));
    EXPECT_FALSE(Toolkit.ButtonEnabled.at("SITE WEB"));
    EXPECT_TRUE(SavedLinks.empty());
    EXPECT_FALSE(Toolkit.TimerEnabled);
    ExpectTempFolderClean();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Box.Native("Ailleurs")),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing is written through a link";

    Toolkit.Click("QUITTER");
    EXPECT_EQ(Platform::AppFakes::Terminations, 1);
}

const std::string LinkedTemp = "Le dossier temporaire «\u00A0C:\\Lien\\\u00A0» passe par un lien "
                               "ou un point d’analyse.";
const std::string TooLongTemp = "Le dossier temporaire «\u00A0C:\\" + std::string(205, 't') +
                                "\\\u00A0» a un chemin trop long.";
const std::string LinkedInstallFolder =
    "Le dossier «\u00A0C:\\Program files\\Tirvo\\Vardeline\u00A0» "
    "est un lien ou un point d’analyse\u00A0: rien n’y est installé.";
const std::string LinkedTirvoFolder =
    "Le dossier «\u00A0C:\\Program files\\Tirvo\u00A0» est un lien "
    "ou un point d’analyse\u00A0: rien n’y est installé.";
const std::string FolderRefused = "Installation impossible\u00A0: dossier refusé.";
// The payload's file in its private folder, and a member's temporary file beside its output.
constexpr const char* TempFileName = "Temp\\Vardeline-";
constexpr const char* MemberTempFileName = "Program files\\Tirvo\\Vardeline\\~";

INSTANTIATE_TEST_SUITE_P(
    Faults, StepFailureTest,
    ::testing::Values(
        FailureCase{"MissingTempFolder", Fault::MissingTempFolder,
                    "Le dossier temporaire «\u00A0C:\\Missing\\\u00A0» n’existe pas.", nullptr,
                    TempFileFailed.c_str(), 0, 3},
        FailureCase{"RelativeTempFolder", Fault::RelativeTempFolder,
                    "Le dossier temporaire «\u00A0Temp\\\u00A0» n’est pas un chemin complet.",
                    nullptr, TempFileFailed.c_str(), 0, 3},
        FailureCase{"TooLongTempFolder", Fault::TooLongTempFolder, TooLongTemp.c_str(), nullptr,
                    TempFileFailed.c_str(), 0, 3},
        FailureCase{"TempFolderThroughLink", Fault::TempFolderThroughLink, LinkedTemp.c_str(),
                    nullptr, TempFileFailed.c_str(), 0, 3},
        FailureCase{"NoTempFolder", Fault::NoTempFolder,
                    "Le système n’indique aucun dossier temporaire utilisable.", nullptr,
                    TempFileFailed.c_str(), 0, 3},
        FailureCase{"ShortWrite", Fault::ShortWrite, "Disque plein.", TempFileName,
                    TempFileFailed.c_str(), 0, 3},
        FailureCase{"OtherCode", Fault::WriteError, "Erreur E/S 1117.", TempFileName,
                    TempFileFailed.c_str(), 0, 3},
        FailureCase{"OutOfMemory", Fault::OutOfMemory, "Mémoire insuffisante.", nullptr,
                    TempFileFailed.c_str(), 0, 3},
        FailureCase{"FailedOutputNotDeleted", Fault::FailedOutputNotDeleted,
                    "Accès au fichier refusé.", MemberTempFileName,
                    "Installation impossible\u00A0: extraction arrêtée.", 0, 5},
        FailureCase{"InstallFolderIsALink", Fault::InstallFolderIsALink,
                    LinkedInstallFolder.c_str(), nullptr, FolderRefused.c_str(), 0, 7},
        FailureCase{"TirvoFolderIsALink", Fault::TirvoFolderIsALink, LinkedTirvoFolder.c_str(),
                    nullptr, FolderRefused.c_str(), 0, 7}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        return std::string(info.param.Shows);
    });

// Interrupted: the next paint runs the sequence again, to its end once the fault is gone.
TEST_F(InstallerTest, AfterATemporaryFileFailureARepaintInstallsWhole) {
    Platform::AppFakes::TempFolder = Box.Path("Plus tard") + "\\";
    MakeWindow();
    Toolkit.Paint();
    Toolkit.FireTimer();
    ASSERT_EQ(ErrorBoxes.size(), 1u);

    Box.Write("Plus tard\\keep", "");
    Toolkit.Paint();
    ASSERT_TRUE(Toolkit.FireTimer());
    ExpectInstalledState();
    EXPECT_EQ(ErrorBoxes.size(), 1u);
}

} // namespace

// What an install leaves for its removal: the record (each member's size and CRC-32, the folders
// the run made, the links), the program's copy as the uninstaller, and the key, all written
// after the members and before the links.
class RegistrationTest : public InstallerTest {
  protected:
    static std::string CrcHex(const std::string& bytes) {
        char text[9];
        std::snprintf(text, sizeof text, "%08lx",
                      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
        return text;
    }
    std::string ExpectedRecord() const {
        return "Vardeline uninstall record 1\n"
               "file\t20\t" +
               CrcHex("Combien font 6 x 7 ?") + "\tQUESTION.TXT\n" + "file\t5000\t" +
               CrcHex(PatternBytes(5000)) + "\tSCORES.DAT\n" +
               "folder\tC:\\Program files\\Tirvo\\Vardeline\n"
               "folder\t" +
               Box.Path("Tous\\Menu\\programmes\\Tirvo") + "\n" + "link\t" +
               Box.Path("Tous\\Menu\\programmes\\Tirvo\\Tirvo.lnk") + "\n" + "link\t" +
               Box.Path("Public\\Bureau\\Tirvo.lnk") + "\n";
    }
    void Run() {
        MakeWindow();
        Toolkit.Paint();
        Toolkit.FireTimer();
    }
    const std::string Record = Installed + "Desinstaller.dat";
};

TEST_F(RegistrationTest, AWholeInstallLeavesItsRecordItsUninstallerAndItsKey) {
    size_t linksWhenRecorded = 99;
    Platform::Hooks::OnMove = [&](const char*, const char* to) {
        if (std::string(to).ends_with("Desinstaller.dat")) linksWhenRecorded = SavedLinks.size();
        return 0u;
    };
    Run();
    ExpectInstalledState();
    EXPECT_EQ(linksWhenRecorded, 0u) << "the record is written before the links";
    EXPECT_EQ(Box.Read(Record), ExpectedRecord());
    EXPECT_EQ(Box.Read(Installed + "Desinstaller.exe"), "MZ programme");

    const std::string uninstaller = "\"C:\\Program files\\Tirvo\\Vardeline\\Desinstaller.exe\"";
    using Value = std::tuple<std::string, std::string, uint32_t, bool>;
    std::vector<Value> values;
    for (const auto& v : Platform::UninstallKeyFake::Keys.at("Tirvo.Vardeline"))
        values.emplace_back(v.Name, v.Text, v.Number, v.IsNumber);
    EXPECT_EQ(
        values,
        (std::vector<Value>{
            {"DisplayName", "Tirvo \u2013 Vardeline", 0, false},
            {"DisplayVersion", "1.0.0", 0, false},
            {"Publisher", "Tirvo", 0, false},
            {"InstallLocation", "C:\\Program files\\Tirvo\\Vardeline\\", 0, false},
            {"DisplayIcon", "C:\\Program files\\Tirvo\\Vardeline\\Desinstaller.exe", 0, false},
            // 20 + 5,000 bytes of members and the program's 12, in KiB rounded up
            {"EstimatedSize", "", 5, true},
            {"URLInfoAbout", VARDELINE_TEST_SITE_ADDRESS, 0, false},
            {"NoModify", "", 1, true},
            {"NoRepair", "", 1, true},
            {"UninstallString", uninstaller + " /UNINSTALL", 0, false},
            {"QuietUninstallString", uninstaller + " /UNINSTALL /VERYSILENT", 0, false},
        }));
    EXPECT_EQ(Platform::UninstallKeyFake::Keys.size(), 1u);
}

// The second run finds the folders the first made, and still records them; the record and
// the key hold one entry each, not two.
TEST_F(RegistrationTest, ASecondInstallRewritesTheRecordAndTheKeyWithOneEntryEach) {
    Run();
    Toolkit.Paint();
    ASSERT_TRUE(Toolkit.FireTimer());
    ExpectInstalledState();
    EXPECT_EQ(Box.Read(Record), ExpectedRecord());
    EXPECT_EQ(Platform::UninstallKeyFake::Keys.size(), 1u);
    EXPECT_EQ(Platform::UninstallKeyFake::Keys.at("Tirvo.Vardeline").size(), 11u);
}

TEST_F(RegistrationTest, AnythingNotRegisteredLeavesTheInstallWholeAndSaysSo) {
    const std::vector<std::pair<const char*, std::function<void()>>> faults = {
        {"the key refused", [] { Platform::UninstallKeyFake::WriteError = 5; }},
        {"the record's file blocked by a folder", [this] { Box.Write(Record + ".new\\keep", ""); }},
        {"the program's file not found",
         [this] { std::filesystem::remove(Box.Native("Vardeline.exe")); }},
    };
    for (const auto& [shows, fault] : faults) {
        SCOPED_TRACE(shows);
        std::filesystem::remove_all(Box.Native("Program files/Tirvo/Vardeline"));
        Platform::UninstallKeyFake::Reset();
        Box.Write("Vardeline.exe", "MZ programme");
        fault();
        Run();
        EXPECT_EQ(Toolkit.Captions.at("Lcours"), "Pack installé, désinstallation non enregistrée.");
        EXPECT_EQ(Window->ExitCode, 8);
        EXPECT_EQ(Toolkit.ProgressPosition, 100);
        EXPECT_EQ(SavedLinks.size(), 2u);
        EXPECT_EQ(Box.Read(Installed + "SCORES.DAT"), PatternBytes(5000));
        EXPECT_TRUE(ErrorBoxes.empty());
        SavedLinks.clear();
    }
}

// A link that the system gives no folder for is neither made nor recorded: the record stays
// one that the uninstaller reads.
TEST_F(RegistrationTest, ALinkWithoutAFolderIsLeftOutOfTheRecord) {
    Platform::AppFakes::KnownFolders.erase(Platform::KnownFolder::PublicDesktop);
    Run();
    EXPECT_EQ(Window->ExitCode, 6);
    UninstallRecord read;
    ASSERT_TRUE(ReadRecordFile(Box.Path(Record), read));
    EXPECT_EQ(read.Links,
              std::vector<std::string>{Box.Path("Tous\\Menu\\programmes\\Tirvo\\Tirvo.lnk")});
}

TEST_F(RegistrationTest, NothingInstalledRegistersNothing) {
    SetPayload("Ceci n'est pas une archive.");
    Run();
    EXPECT_EQ(Window->ExitCode, 4);
    EXPECT_FALSE(Box.Exists(Record));
    EXPECT_TRUE(Platform::UninstallKeyFake::Keys.empty());
}

// A quiet run: no box, the log says each step and why a run stopped, and the window ends the
// program at the end.
class QuietRunTest : public RegistrationTest {
  protected:
    std::vector<std::string> RunLogged() {
        MakeWindow();
        Window->Quiet = Window->CloseAtEnd = true;
        EXPECT_EQ(Window->Log.Open(Box.Path("run.log")), 0u);
        Toolkit.Paint();
        Toolkit.FireTimer();
        std::vector<std::string> lines;
        const std::string text = Box.Read("run.log");
        for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2)
            lines.push_back(text.substr(start, end - start));
        EXPECT_TRUE(ErrorBoxes.empty());
        EXPECT_EQ(Platform::AppFakes::Terminations, 1);
        return lines;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(QuietRunTest, AWholeRunLogsEachMemberTheValuesTheLinksAndTheCode) {
    const std::vector<std::string> lines = RunLogged();
    ExpectInstalledState();
    for (const char* line :
         {"Installé : QUESTION.TXT", "Installé : SCORES.DAT", "NoRepair = 1",
          "DisplayName = Tirvo \u2013 Vardeline", "Résultat : Installation terminée."})
        EXPECT_TRUE(Has(lines, line)) << line;
    EXPECT_TRUE(Has(lines, "Raccourci créé : " + Box.Path("Public\\Bureau\\Tirvo.lnk")));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Code de sortie : 0");
}

TEST_F(QuietRunTest, AFailedOrRefusedRunLogsWhy) {
    struct Case {
        const char* Shows;
        std::function<void()> Make;
        std::string Why;
        int ExitCode;
    };
    const Case cases[] = {
        {"a missing temporary folder", [] { Platform::AppFakes::TempFolder = "C:\\Missing\\"; },
         "Erreur : Le dossier temporaire «\u00A0C:\\Missing\\\u00A0» n’existe pas.", 3},
        {"a payload that is not the one built in",
         [] {
             Platform::AppFakes::Resources[{"SHA256", 1}] = std::string(64, '0');
         },
         "Archive refusée, rien n’est installé : the payload is not the one built into the program",
         4},
        {"an archive refused whole by the extraction",
         [this] { SetPayload("Ceci n'est pas une archive."); },
         "Archive refusée, rien n’est installé : not a ZIP archive, or its directory cannot be "
         "read",
         4},
        {"a member refused",
         [this] { SetPayload(BuildZip({StoredMember("../HORS.TXT", "dehors")})); },
         "Refusé : ..\\HORS.TXT (a \"..\" component leaves the folder)", 5},
        {"memory running out as the payload is written",
         [size = Payload.size()] {
             Platform::Hooks::OnWrite = [size](uint32_t& count) -> uint32_t {
                 if (count == size) throw std::bad_alloc();
                 return 0;
             };
         },
         "Erreur : Mémoire insuffisante.", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shows);
        SetPayload(Payload);
        Platform::AppFakes::TempFolder = Box.Path("Temp") + "\\";
        Platform::AppFakes::Terminations = 0;
        Platform::Hooks::OnWrite = nullptr;
        c.Make();
        const std::vector<std::string> lines = RunLogged();
        EXPECT_TRUE(Has(lines, c.Why));
        EXPECT_EQ(Window->ExitCode, c.ExitCode);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Code de sortie : " + std::to_string(c.ExitCode));
    }
}

TEST_F(QuietRunTest, TheLogIsNeverWrittenThroughALinkAtItsName) {
    Box.Write("victim.txt", "intact");
    std::filesystem::create_symlink(Box.Native("victim.txt"), Box.Native("run.log"));
    InstallLog log;
    EXPECT_EQ(log.Open(Box.Path("run.log")), Platform::ErrorCantAccessFile);
    log.Line("écrit ?");
    EXPECT_EQ(Box.Read("victim.txt"), "intact");
    // An existing plain file is emptied first.
    Box.Write("old.log", "ancien journal");
    ASSERT_EQ(log.Open(Box.Path("old.log")), 0u);
    log.Line("neuf");
    EXPECT_EQ(Box.Read("old.log"), "neuf\r\n");
}
