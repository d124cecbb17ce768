// CreateShortcut's choices with the host's shell-link and registry fakes: where the link
// goes for each combination of Folder, flags and registry values, which values are read,
// which folder is created, what the link holds, the order of the calls, and the registry
// error passing through with everything released.
#include "installer/Raccourcis.h"
#include "platform/errors.h"
#include "platform/posix/shell_fakes.h"
#include "tests/support/sandbox.h"
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using Platform::Fakes::Journal;
using Platform::Fakes::SavedLinks;

const std::string ExplorerKey = "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer";
const std::string ShellFolders = ExplorerKey + "\\Shell Folders";
constexpr uint32_t TypeString = 1;
constexpr uint32_t TypeDword = 4;

enum class Registry { BothFolders, NoDesktop, NoStartMenu, NoSection };

class CreateShortcutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Platform::Fakes::Reset();
        Box.Write("Bureau\\keep", "");
        Box.Write("Menu\\programmes\\keep", "");
    }
    void TearDown() override { Platform::Fakes::Reset(); }

    void Fill(Registry registry) const {
        auto& values =
            Platform::Fakes::Registry[registry == Registry::NoSection ? ExplorerKey : ShellFolders];
        if (registry == Registry::NoSection) return;
        if (registry != Registry::NoDesktop) values["Desktop"] = {TypeString, Box.Path("Bureau")};
        if (registry != Registry::NoStartMenu)
            values["Start Menu"] = {TypeString, Box.Path("Menu") + '\0'};
    }

    // One link saved at savedAs below the sandbox, or none when savedAs is null.
    void ExpectSavedAt(const char* savedAs) const {
        if (savedAs == nullptr) {
            EXPECT_TRUE(SavedLinks.empty());
            return;
        }
        ASSERT_EQ(SavedLinks.size(), 1u);
        EXPECT_EQ(SavedLinks[0].FileName, Box.Path(savedAs));
    }

    static std::vector<std::string> ValuesRead() {
        std::vector<std::string> names;
        const std::string query = "Registry.Query ";
        for (const std::string& entry : Journal)
            if (entry.starts_with(query)) names.push_back(entry.substr(query.size()));
        return names;
    }

    Sandbox Box;
};

} // namespace

TEST_F(CreateShortcutTest, PlacesTheLinkByFolderFlagsAndRegistry) {
    struct Case {
        const char* Shows;
        Registry Values;
        const char* Folder; // below the sandbox when not empty
        const char* StartMenuSubfolder;
        bool InStartMenu;
        bool OnDesktop;
        const char* SavedAs; // below the sandbox; null when no link is saved
        std::vector<std::string> Read;
        const char* Created; // a folder that must exist afterwards, or null
    };
    const Case cases[] = {
        {"a given folder is used unchanged, nothing read",
         Registry::BothFolders,
         "Liens",
         "programmes\\Tirvo",
         true,
         true,
         "Liens\\Tirvo.lnk",
         {},
         nullptr},
        {"desktop",
         Registry::BothFolders,
         nullptr,
         nullptr,
         false,
         true,
         "Bureau\\Tirvo.lnk",
         {"Desktop"},
         nullptr},
        {"Start menu, its sub-folder created",
         Registry::BothFolders,
         "",
         "programmes\\Tirvo",
         true,
         false,
         "Menu\\programmes\\Tirvo\\Tirvo.lnk",
         {"Start Menu"},
         "Menu\\programmes\\Tirvo"},
        {"both flags: the Start menu only, desktop read for nothing",
         Registry::BothFolders,
         nullptr,
         "programmes\\Tirvo",
         true,
         true,
         "Menu\\programmes\\Tirvo\\Tirvo.lnk",
         {"Desktop", "Start Menu"},
         "Menu\\programmes\\Tirvo"},
        {"empty sub-folder: doubled separator",
         Registry::BothFolders,
         nullptr,
         "",
         true,
         false,
         "Menu\\\\Tirvo.lnk",
         {"Start Menu"},
         nullptr},
        {"neither flag: no place, no link",
         Registry::BothFolders,
         nullptr,
         "programmes\\Tirvo",
         false,
         false,
         nullptr,
         {},
         nullptr},
        {"no desktop value: no link",
         Registry::NoDesktop,
         nullptr,
         nullptr,
         false,
         true,
         nullptr,
         {"Desktop"},
         nullptr},
        {"no Start-menu value: no link",
         Registry::NoStartMenu,
         nullptr,
         "programmes\\Tirvo",
         true,
         false,
         nullptr,
         {"Start Menu"},
         nullptr},
        {"no Shell Folders key: no link",
         Registry::NoSection,
         nullptr,
         nullptr,
         false,
         true,
         nullptr,
         {},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shows);
        Platform::Fakes::Reset();
        std::filesystem::remove_all(Box.Native("Menu\\programmes\\Tirvo"));
        Fill(c.Values);
        const std::string folder =
            c.Folder == nullptr || *c.Folder == '\0' ? "" : Box.Path(c.Folder);
        CreateShortcut("Tirvo", "C:\\program files\\tirvo\\tirvo.exe", nullptr,
                       "C:\\program files\\tirvo\\", c.Folder == nullptr ? nullptr : folder.c_str(),
                       c.StartMenuSubfolder, c.InStartMenu, c.OnDesktop);
        ExpectSavedAt(c.SavedAs);
        EXPECT_EQ(ValuesRead(), c.Read);
        if (c.Created != nullptr) {
            EXPECT_TRUE(Box.Exists(c.Created));
        }
    }
    EXPECT_FALSE(Box.Exists("Liens")) << "a given folder is not created";
}

// Windows since Vista has no "programmes" below the Start menu: a sub-folder asked below it
// goes below the "Programs" value instead; any other missing first level stays as asked.
TEST_F(CreateShortcutTest, WithoutAProgrammesFolderTheLinkGoesBelowTheProgramsFolder) {
    struct Case {
        const char* Shows;
        const char* StartMenuSubfolder;
        bool ProgramsValue;
        const char* SavedAs; // below the sandbox; null when no link is saved
        std::vector<std::string> Read;
    };
    const Case cases[] = {
        {"below Programs, its folder made",
         "programmes\\Tirvo",
         true,
         "Programs\\Tirvo\\Tirvo.lnk",
         {"Start Menu", "Programs"}},
        {"the name in any case",
         "PROGRAMMES\\Tirvo",
         true,
         "Programs\\Tirvo\\Tirvo.lnk",
         {"Start Menu", "Programs"}},
        {"no Programs value: no link",
         "programmes\\Tirvo",
         false,
         nullptr,
         {"Start Menu", "Programs"}},
        {"another first level stays below the Start menu",
         "jeux\\Tirvo",
         true,
         "Menu\\jeux\\Tirvo\\Tirvo.lnk",
         {"Start Menu"}},
    };
    std::filesystem::remove_all(Box.Native("Menu\\programmes"));
    Box.Write("Programs\\keep", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shows);
        Platform::Fakes::Reset();
        std::filesystem::remove_all(Box.Native("Programs\\Tirvo"));
        Fill(Registry::BothFolders);
        if (c.ProgramsValue)
            Platform::Fakes::Registry[ShellFolders]["Programs"] = {TypeString,
                                                                   Box.Path("Programs")};
        CreateShortcut("Tirvo", "C:\\program files\\tirvo\\tirvo.exe", nullptr,
                       "C:\\program files\\tirvo\\", nullptr, c.StartMenuSubfolder, true, false);
        ExpectSavedAt(c.SavedAs);
        EXPECT_EQ(ValuesRead(), c.Read);
        EXPECT_EQ(Box.Exists("Programs\\Tirvo"),
                  c.ProgramsValue && c.SavedAs != nullptr && c.Read.size() == 2);
        EXPECT_FALSE(Box.Exists("Menu\\programmes")) << "the old folder is not made";
    }
}

TEST_F(CreateShortcutTest, MakesOnlyTheLastLevelOfTheStartMenuSubfolder) {
    Fill(Registry::BothFolders);
    CreateShortcut("Tirvo", "C:\\t.exe", nullptr, nullptr, nullptr, "jeux\\Tirvo", true, false);
    EXPECT_FALSE(Box.Exists("Menu\\jeux"));
    ASSERT_EQ(SavedLinks.size(), 1u) << "the save is attempted all the same";
}

TEST_F(CreateShortcutTest, LinkHoldsTargetArgumentsAndStartInFolder) {
    struct Case {
        const char* Target;
        const char* Arguments;
        const char* WorkingFolder;
        std::string StoredArguments;
        std::string StartIn;
    };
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Target == nullptr ? "null target" : c.Target);
        Platform::Fakes::Reset();
        CreateShortcut("Tirvo", c.Target, c.Arguments, c.WorkingFolder, folder.c_str(), nullptr,
                       false, false);
        ASSERT_EQ(SavedLinks.size(), 1u);
        EXPECT_EQ(SavedLinks[0].Path, c.Target == nullptr ? "" : c.Target);
        EXPECT_EQ(SavedLinks[0].Arguments, c.StoredArguments);
        EXPECT_EQ(SavedLinks[0].WorkingDirectory, c.StartIn);
    }
}

TEST_F(CreateShortcutTest, StepsRunInOrderAndEverythingIsReleased) {
    Fill(Registry::BothFolders);
    CreateShortcut("Tirvo", "C:\\program files\\tirvo\\tirvo.exe", nullptr,
                   "C:\\program files\\tirvo\\", nullptr, "programmes\\Tirvo", true, false);
    const std::vector<std::string> expected = {
        "ShellLink.Create",
        "ShellLink.SetArguments ",
        "ShellLink.SetPath C:\\program files\\tirvo\\tirvo.exe",
        "ShellLink.SetWorkingDirectory C:\\program files\\tirvo\\",
        "Registry.Create " + ExplorerKey,
        "Registry.Open " + ShellFolders,
        "Registry.Query Start Menu",
        "Registry.Close " + ShellFolders,
        "ShellLink.Save " + Box.Path("Menu\\programmes\\Tirvo\\Tirvo.lnk"),
        "Registry.Close " + ExplorerKey,
        "ShellLink.Release",
    };
    EXPECT_EQ(Journal, expected);
}

TEST_F(CreateShortcutTest, RegistryErrorPassesThroughWithEverythingReleased) {
    Platform::Fakes::Registry[ShellFolders]["Desktop"] = {TypeDword, std::string(4, '\0')};
    try {
        CreateShortcut("Tirvo", "C:\\t.exe", nullptr, nullptr, nullptr, nullptr, true, true);
        ADD_FAILURE() << "no error raised";
    } catch (const Platform::RegistryError& error) {
        EXPECT_STREQ(error.what(), "Type de données incorrect pour 'Desktop'");
    }
    EXPECT_TRUE(SavedLinks.empty());
    ASSERT_GE(Journal.size(), 2u);
    EXPECT_EQ(Journal[Journal.size() - 2], "Registry.Close " + ExplorerKey);
    EXPECT_EQ(Journal.back(), "ShellLink.Release");
}
