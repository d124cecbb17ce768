// CreateShortcut's choices with the host's shell-link fake and known folders: where the link
// goes for each combination of Folder, flags and known folders, which folder is created, what
// the link holds, the order of the calls, and the links and reparse points it never follows.
#include "installer/Raccourcis.h"
#include "platform/posix/app_fakes.h"
#include "platform/posix/shell_fakes.h"
#include "tests/support/sandbox.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Platform::KnownFolder;
using Platform::Fakes::Journal;
using Platform::Fakes::SavedLinks;

// Which known folders the host reports. NoStartMenu takes away the programs folder too.
enum class Known { All, NoDesktop, NoStartMenu };

// Each test has its own sandbox tree, in which a public desktop and an all-users Start menu stand
// for the real ones. Box.Path gives names as CreateShortcut takes them, Box.Native as
// std::filesystem takes them.
class CreateShortcutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Platform::Fakes::Reset();
        Platform::AppFakes::Reset();
        // The "keep" files are there only to make their folders exist. "programmes" and "Programs"
        // both do at first, so a test that needs the fallback removes the former.
        Box.Write("Public\\Bureau\\keep", "");
        Box.Write("Tous\\Menu\\programmes\\keep", "");
        Box.Write("Tous\\Menu\\Programs\\keep", "");
        Know(Known::All);
    }
    void TearDown() override {
        Platform::Fakes::Reset();
        Platform::AppFakes::Reset();
    }

    // Rebuilds the whole map, so no folder stays known from an earlier case. A folder left out is
    // one the host does not know.
    void Know(Known known) const {
        auto& folders = Platform::AppFakes::KnownFolders;
        folders.clear();
        if (known != Known::NoDesktop)
            folders[KnownFolder::PublicDesktop] = Box.Path("Public\\Bureau");
        if (known != Known::NoStartMenu) {
            folders[KnownFolder::CommonStartMenu] = Box.Path("Tous\\Menu");
            folders[KnownFolder::CommonPrograms] = Box.Path("Tous\\Menu\\Programs");
        }
    }

    // One link saved at savedAs below the sandbox, or none when savedAs is null.
    void ExpectSavedAt(const char* savedAs) const {
        if (savedAs == nullptr) {
            EXPECT_TRUE(SavedLinks.empty());
            return;
        }
        // Stops this helper before SavedLinks[0] is touched, but not the test that called it.
        ASSERT_EQ(SavedLinks.size(), 1u);
        EXPECT_EQ(SavedLinks[0].FileName, Box.Path(savedAs));
        // The fake's record alone is not enough: the file must be on disk too.
        EXPECT_TRUE(Box.Exists(savedAs));
    }

    Sandbox Box;
};

} // namespace

TEST_F(CreateShortcutTest, PlacesTheLinkByFolderFlagsAndKnownFolders) {
    struct Case {
        const char* Shows;
        Known Folders;
        const char* Folder; // below the sandbox when not empty
        const char* StartMenuSubfolder;
        bool InStartMenu;
        bool OnDesktop;
        const char* SavedAs; // below the sandbox; null when no link is saved
        const char* Created; // a folder that must exist afterwards, or null
    };
    // The rows fix the priority: a non-empty Folder wins even with both flags set, then the Start
    // menu, then the desktop. An empty Folder counts as none. The sub-folder is joined without a
    // check for emptiness: "Tous\\Menu", a separator, "", a separator and "Tirvo.lnk" give
    // "Tous\\Menu\\\\Tirvo.lnk".
    const Case cases[] = {
        {"a given folder is used unchanged", Known::All, "Liens", "programmes\\Tirvo", true, true,
         "Liens\\Tirvo.lnk", nullptr},
        {"the public desktop", Known::All, nullptr, nullptr, false, true,
         "Public\\Bureau\\Tirvo.lnk", nullptr},
        {"the all-users Start menu, its sub-folder created", Known::All, "", "programmes\\Tirvo",
         true, false, "Tous\\Menu\\programmes\\Tirvo\\Tirvo.lnk", "Tous\\Menu\\programmes\\Tirvo"},
        {"both flags: the Start menu only", Known::All, nullptr, "programmes\\Tirvo", true, true,
         "Tous\\Menu\\programmes\\Tirvo\\Tirvo.lnk", "Tous\\Menu\\programmes\\Tirvo"},
        {"empty sub-folder: doubled separator", Known::All, nullptr, "", true, false,
         "Tous\\Menu\\\\Tirvo.lnk", nullptr},
        {"neither flag: no place, no link", Known::All, nullptr, "programmes\\Tirvo", false, false,
         nullptr, nullptr},
        {"no public desktop known: no link", Known::NoDesktop, nullptr, nullptr, false, true,
         nullptr, nullptr},
        {"no Start menu known: no link", Known::NoStartMenu, nullptr, "programmes\\Tirvo", true,
         false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shows);
        Platform::Fakes::Reset();
        // Left from an earlier case, this folder would satisfy the Created check without having
        // been made by the current one.
        std::filesystem::remove_all(Box.Native("Tous\\Menu\\programmes\\Tirvo"));
        Box.Write("Liens\\keep", "");
        Know(c.Folders);
        // Holds the path for as long as the call uses its c_str(). Null and empty remain distinct
        // below: null is passed as null, empty as "".
        const std::string folder =
            c.Folder == nullptr || *c.Folder == '\0' ? "" : Box.Path(c.Folder);
        const bool saved = CreateShortcut("Tirvo", "C:\\program files\\tirvo\\tirvo.exe", nullptr,
                                          "C:\\program files\\tirvo\\",
                                          c.Folder == nullptr ? nullptr : folder.c_str(),
                                          c.StartMenuSubfolder, c.InStartMenu, c.OnDesktop);
        // The result must agree with what was saved: true with exactly one link, false with none.
        EXPECT_EQ(saved, c.SavedAs != nullptr);
        ExpectSavedAt(c.SavedAs);
        if (c.Created != nullptr) {
            EXPECT_TRUE(Box.Exists(c.Created));
        }
    }
}

// Windows since Vista has no "programmes" below the Start menu: a sub-folder asked below it
// goes below the programs folder instead; any other missing first level stays as asked.
TEST_F(CreateShortcutTest, WithoutAProgrammesFolderTheLinkGoesBelowTheProgramsFolder) {
    struct Case {
        const char* Shows;
        const char* StartMenuSubfolder;
        bool ProgramsKnown;
        const char* SavedAs; // below the sandbox; null when no link is saved
    };
    // The first level is what gets replaced: "programmes\\Tirvo" loses "programmes" and its rest,
    // "Tirvo", goes below "Tous\\Menu\\Programs". With "jeux\\Tirvo" nothing is replaced, and
    // since "jeux" is missing its sub-folder cannot be made, so no link is saved.
    const Case cases[] = {
        {"below Programs, its folder made", "programmes\\Tirvo", true,
         "Tous\\Menu\\Programs\\Tirvo\\Tirvo.lnk"},
        {"the name in any case", "PROGRAMMES\\Tirvo", true,
         "Tous\\Menu\\Programs\\Tirvo\\Tirvo.lnk"},
        {"no programs folder known: no link", "programmes\\Tirvo", false, nullptr},
        {"another first level stays below the Start menu, and is not made", "jeux\\Tirvo", true,
         nullptr},
    };
    // Once is enough: no case may bring it back, which is checked after each call.
    std::filesystem::remove_all(Box.Native("Tous\\Menu\\programmes"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shows);
        Platform::Fakes::Reset();
        // Two cases expect the same path, so the second must make the folder again.
        std::filesystem::remove_all(Box.Native("Tous\\Menu\\Programs\\Tirvo"));
        if (!c.ProgramsKnown) Platform::AppFakes::KnownFolders.erase(KnownFolder::CommonPrograms);
        EXPECT_EQ(CreateShortcut("Tirvo", "C:\\program files\\tirvo\\tirvo.exe", nullptr,
                                 "C:\\program files\\tirvo\\", nullptr, c.StartMenuSubfolder, true,
                                 false),
                  c.SavedAs != nullptr);
        ExpectSavedAt(c.SavedAs);
        EXPECT_FALSE(Box.Exists("Tous\\Menu\\programmes")) << "the old folder is not made";
        EXPECT_FALSE(Box.Exists("Tous\\Menu\\jeux")) << "only the last level is made";
    }
}

// The installer runs elevated: a link or reparse point where its link goes would turn an
// administrator's write anywhere. Nothing is written through one, and the call says so.
TEST_F(CreateShortcutTest, FollowsNoLinkForTheLinksFolderOrFile) {
    Box.Write("Ailleurs\\victime.txt", "intact");
    struct Case {
        const char* Shows;
        const char* LinkAt;   // below the sandbox
        const char* PointsTo; // below the sandbox
    };
    // One link stands in the way of the Start menu call, the other in the way of the desktop call.
    const Case cases[] = {
        {"the link's folder is a link", "Tous\\Menu\\programmes\\Tirvo", "Ailleurs"},
        {"the link's file is a link", "Public\\Bureau\\Tirvo.lnk", "Ailleurs\\victime.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shows);
        Platform::Fakes::Reset();
        // The Start menu call of one case may leave a real folder here, and create_symlink fails
        // when its name is taken. On a symbolic link, remove_all takes the link away and leaves
        // its target.
        std::filesystem::remove_all(Box.Native("Tous\\Menu\\programmes\\Tirvo"));
        std::filesystem::remove(Box.Native("Public\\Bureau\\Tirvo.lnk"));
        std::filesystem::create_symlink(Box.Native(c.PointsTo), Box.Native(c.LinkAt));
        // True only if both calls succeed. With the folder linked, the first call must refuse and
        // the second is not run. With the file linked, the first call can succeed in a real
        // folder, and the desktop call is the one that must refuse.
        EXPECT_FALSE(
            CreateShortcut("Tirvo", "C:\\t.exe", nullptr, nullptr, nullptr, "programmes\\Tirvo",
                           true, false) &&
            CreateShortcut("Tirvo", "C:\\t.exe", nullptr, nullptr, nullptr, nullptr, false, true));
        // Each check catches one way through: a followed folder link would leave a new file in
        // "Ailleurs", a followed file link would overwrite the text of "victime.txt".
        EXPECT_FALSE(Box.Exists("Ailleurs\\Tirvo.lnk"));
        EXPECT_EQ(Box.Read("Ailleurs\\victime.txt"), "intact");
        // Takes away the link itself, so "Ailleurs" is still there for the next case.
        std::filesystem::remove(Box.Native(c.LinkAt));
    }
}

TEST_F(CreateShortcutTest, LinkHoldsTargetArgumentsAndStartInFolder) {
    struct Case {
        const char* Target;
        const char* Arguments;
        const char* WorkingFolder;
        std::string StoredArguments;
        std::string StartIn;
    };
    // A working folder that is not empty is stored as given. Null or empty, it is derived from the
    // target, up to and including its last backslash or colon: "C:\\x\\y.exe" gives "C:\\x\\",
    // "D:y.exe" gives "D:", and "y.exe", having neither, gives "". Null arguments are stored as
    // empty text.
    const Case cases[] = {
        {"C:\\x\\y.exe", nullptr, "C:\\w\\", "", "C:\\w\\"},
        {"C:\\x\\y.exe", "-a \"b c\"", "", "-a \"b c\"", "C:\\x\\"},
        {"C:\\x\\y.exe", "", nullptr, "", "C:\\x\\"},
        {"D:y.exe", nullptr, nullptr, "", "D:"},
        {"C:\\x\\y:z.exe", nullptr, nullptr, "", "C:\\x\\y:"},
        {"y.exe", nullptr, nullptr, "", ""},
        {nullptr, nullptr, nullptr, "", ""},
    };
    const std::string folder = Box.Path("Liens");
    Box.Write("Liens\\keep", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Target == nullptr ? "null target" : c.Target);
        Platform::Fakes::Reset();
        // The folder is given, so neither flag is needed for the link to have a place.
        CreateShortcut("Tirvo", c.Target, c.Arguments, c.WorkingFolder, folder.c_str(), nullptr,
                       false, false);
        ASSERT_EQ(SavedLinks.size(), 1u);
        // A null target is stored as an empty path. The choice also keeps a null pointer out of
        // the comparison with a string.
        EXPECT_EQ(SavedLinks[0].Path, c.Target == nullptr ? "" : c.Target);
        EXPECT_EQ(SavedLinks[0].Arguments, c.StoredArguments);
        EXPECT_EQ(SavedLinks[0].WorkingDirectory, c.StartIn);
    }
}

TEST_F(CreateShortcutTest, StepsRunInOrderAndEverythingIsReleased) {
    CreateShortcut("Tirvo", "C:\\program files\\tirvo\\tirvo.exe", nullptr,
                   "C:\\program files\\tirvo\\", nullptr, "programmes\\Tirvo", true, false);
    // The whole journal is compared, so an extra, missing or moved call fails. The entry for the
    // arguments ends in a space because null arguments are still set, as empty text. The release
    // has to come after the save, which needs the link object.
    const std::vector<std::string> expected = {
        "ShellLink.Create",
        "ShellLink.SetArguments ",
        "ShellLink.SetPath C:\\program files\\tirvo\\tirvo.exe",
        "ShellLink.SetWorkingDirectory C:\\program files\\tirvo\\",
        "ShellLink.Save " + Box.Path("Tous\\Menu\\programmes\\Tirvo\\Tirvo.lnk"),
        "ShellLink.Release",
    };
    EXPECT_EQ(Journal, expected);
}
