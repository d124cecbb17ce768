// The uninstaller's decisions: each file by what is found in its place, the user's added files,
// and each folder the install made by what stays below it, deepest first.
#include "installer/UninstallPlan.h"
#include <gtest/gtest.h>

namespace {

// Ends with a backslash, since file names in the record and in the search are relative to it; the
// folders below are written without one, as the record holds them.
const std::string Pack = "C:\\Program files\\Tirvo\\Vardeline\\";
const std::string PackFolder = "C:\\Program files\\Tirvo\\Vardeline";
const std::string Tirvo = "C:\\Program files\\Tirvo";
const std::string Images = "C:\\Program files\\Tirvo\\Vardeline\\images";

} // namespace

// The plan lists the recorded files in the record's order and spelling, then the files found that
// no entry names.
TEST(UninstallPlan, EachRecordedFileByWhatIsFoundInItsPlace) {
    const UninstallRecord record{{{"a.txt", 5, 0xA},
                                  {"b.txt", 5, 0xB},
                                  {"c.txt", 5, 0xC},
                                  {"d.txt", 5, 0xD},
                                  {"e.txt", 5, 0xE},
                                  {"F.TXT", 5, 0xF}},
                                 {},
                                 {}};
    const std::vector<FoundFile> found = {
        {"a.txt", 5, 0xA},          // as installed
        {"b.txt", 6, 0xB},          // grown
        {"c.txt", 5, 0xC0},         // same size, other bytes
        {"d.txt", 5, std::nullopt}, // held by another process
        {"f.txt", 5, 0xF},          // the recorded name in another case
        {"mine.txt", 1, 0x1},       // the user's
    };
    // Names match whatever their case, so the found f.txt answers for F.TXT and is not taken for
    // an added file. A CRC that could not be read, as for d.txt, means in use and not changed.
    const UninstallPlan plan = PlanUninstall(record, found, Pack);
    EXPECT_EQ(plan.Files, (std::vector<FileDecision>{{"a.txt", FileAction::Remove},
                                                     {"b.txt", FileAction::KeepChanged},
                                                     {"c.txt", FileAction::KeepChanged},
                                                     {"d.txt", FileAction::ScheduleInUse},
                                                     {"e.txt", FileAction::Gone},
                                                     {"F.TXT", FileAction::Remove},
                                                     {"mine.txt", FileAction::KeepAdded}}));
    // Files are kept here, yet no folder appears: only folders named in the record are decided on.
    EXPECT_TRUE(plan.Folders.empty());
}

TEST(UninstallPlan, AFolderGoesDeepestFirstUnlessAFileKeptOrWaitingLiesBelowIt) {
    struct Case {
        const char* Shows;
        std::vector<FoundFile> Found;
        std::vector<FolderDecision> Folders;
    };
    using enum FolderAction;
    // Each folder is judged by the files at any depth below it. notes.txt lies below the pack's
    // folder and Tirvo but not below images, so images still goes. In the case of both kinds,
    // x.txt alone would make the two upper folders wait, but the unrecorded images\z turns all
    // three to Keep. The path of imagesX\mine begins with the text of the images folder, so the
    // match has to include the separator.
    const Case cases[] = {
        {"all as installed: every folder made goes, the deepest first",
         {{"x.txt", 1, 1}, {"images\\y.gif", 2, 2}},
         {{Images, Remove}, {PackFolder, Remove}, {Tirvo, Remove}}},
        {"a file added at the top keeps the pack's folder and its parent",
         {{"x.txt", 1, 1}, {"images\\y.gif", 2, 2}, {"notes.txt", 1, 9}},
         {{Images, Remove}, {PackFolder, Keep}, {Tirvo, Keep}}},
        {"a changed file below keeps every folder above it",
         {{"x.txt", 1, 1}, {"images\\y.gif", 3, 2}},
         {{Images, Keep}, {PackFolder, Keep}, {Tirvo, Keep}}},
        {"a file in use below makes every folder above it wait for the restart",
         {{"x.txt", 1, 1}, {"images\\y.gif", 2, std::nullopt}},
         {{Images, ScheduleAtRestart},
          {PackFolder, ScheduleAtRestart},
          {Tirvo, ScheduleAtRestart}}},
        {"a kept file outweighs one in use",
         {{"x.txt", 1, std::nullopt}, {"images\\y.gif", 2, 2}, {"images\\z", 1, 1}},
         {{Images, Keep}, {PackFolder, Keep}, {Tirvo, Keep}}},
        {"a folder of a name that begins like another is not below it",
         {{"x.txt", 1, 1}, {"images\\y.gif", 2, 2}, {"imagesX\\mine", 1, 1}},
         {{Images, Remove}, {PackFolder, Keep}, {Tirvo, Keep}}},
    };
    // Recorded in the order a record lists them: the top first.
    const UninstallRecord record{
        {{"x.txt", 1, 1}, {"images\\y.gif", 2, 2}}, {Tirvo, PackFolder, Images}, {}};
    // The record names Tirvo first and images last, while every expected list runs the other way,
    // because a folder can be removed only once those inside it are gone.
    for (const Case& c : cases)
        EXPECT_EQ(PlanUninstall(record, c.Found, Pack).Folders, c.Folders) << c.Shows;
}
