// The shortcut maker on Windows itself: links written through the real shell-link object
// read back through IShellLinkW; the links of the Start menu and the desktop in the all-users
// known folders whatever the user's own "Shell Folders" values say (pointed for the test at
// sandbox folders and restored afterwards); and the OLE error of a thread without COM.
#include "installer/Raccourcis.h"
#include "platform/errors.h"
#include "platform/knownfolders.h"
#include "platform/shelllink.h"
#include "platform/win32/wide.h"
#include "tests/support/sandbox.h"
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <shlobj.h>
#include <string>
#include <windows.h>

namespace {

const char* const ShellFolders =
    "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

template <class Interface> struct Released {
    void operator()(Interface* pointer) const { pointer->Release(); }
};
template <class Interface> using Com = std::unique_ptr<Interface, Released<Interface>>;

struct LinkFields {
    std::string Path;
    std::string Arguments;
    std::string WorkingDirectory;
};

// Loads a link file as any program would and reads its fields back; empty fields, beside the
// failure, when the shell's link object cannot be had.
LinkFields ReadLink(const std::string& fileName) {
    IShellLinkW* rawLink = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               reinterpret_cast<void**>(&rawLink)),
              S_OK);
    if (rawLink == nullptr) return {};
    const Com<IShellLinkW> link(rawLink);
    IPersistFile* rawFile = nullptr;
    EXPECT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&rawFile)), S_OK);
    if (rawFile == nullptr) return {};
    const Com<IPersistFile> file(rawFile);
    EXPECT_EQ(file->Load(Platform::Wide(fileName.c_str()).c_str(), STGM_READ), S_OK) << fileName;
    wchar_t text[MAX_PATH * 2] = {};
    const auto utf8 = [&] { return Platform::Utf8(text, int(wcslen(text))); };
    LinkFields fields;
    link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
    fields.Path = utf8();
    text[0] = L'\0';
    link->GetArguments(text, MAX_PATH * 2);
    fields.Arguments = utf8();
    text[0] = L'\0';
    link->GetWorkingDirectory(text, MAX_PATH * 2);
    fields.WorkingDirectory = utf8();
    return fields;
}

// Gives one value of HKEY_CURRENT_USER another content (its bytes as stored) for the life of
// the object and puts the original back (or removes the value when there was none), so the
// prefix keeps its own.
class ValueOverride {
  public:
    ValueOverride(const char* key, const char* name, DWORD type, const std::string& data)
        : Name(Platform::Wide(name)) {
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Platform::Wide(key).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &Key, nullptr),
                  ERROR_SUCCESS);
        DWORD size = 0;
        if (RegQueryValueExW(Key, Name.c_str(), nullptr, &OriginalType, nullptr, &size) ==
            ERROR_SUCCESS) {
            Original.emplace(size, '\0');
            RegQueryValueExW(Key, Name.c_str(), nullptr, &OriginalType,
                             reinterpret_cast<BYTE*>(Original->data()), &size);
            Original->resize(size);
        }
        Set(type, data);
    }
    ~ValueOverride() {
        if (Original)
            Set(OriginalType, *Original);
        else
            RegDeleteValueW(Key, Name.c_str());
        RegCloseKey(Key);
    }
    ValueOverride(const ValueOverride&) = delete;
    ValueOverride& operator=(const ValueOverride&) = delete;

  private:
    void Set(DWORD type, const std::string& data) {
        EXPECT_EQ(RegSetValueExW(Key, Name.c_str(), 0, type,
                                 reinterpret_cast<const BYTE*>(data.data()),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    }
    HKEY Key = nullptr;
    std::wstring Name;
    DWORD OriginalType = 0;
    std::optional<std::string> Original;
};

// A text value's bytes as the registry stores them: UTF-16 with its zero.
std::string Text(const std::string& text) {
    const std::wstring wide = Platform::Wide(text.c_str()) + L'\0';
    return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

void MakeFolder(const std::string& path) {
    CreateDirectoryW(Platform::Wide(path.c_str()).c_str(), nullptr);
}

class ShortcutWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }
    Sandbox Box;
};

} // namespace

TEST_F(ShortcutWindowsTest, WritesALinkThatReadsBackIntoAGivenFolder) {
    MakeFolder(Box.Path("Liens"));
    struct Case {
        const char* Target;
        const char* Arguments;
        const char* WorkingFolder;
        std::string StoredArguments;
        std::string StartIn;
    };
    const Case cases[] = {
        {"C:\\program files\\tirvo\\tirvo.exe", nullptr, "C:\\program files\\tirvo\\", "",
         "C:\\program files\\tirvo\\"},
        {"C:\\jeux\\quiz.exe", "-a \"b c\"", nullptr, "-a \"b c\"", "C:\\jeux\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Target);
        CreateShortcut("Tirvo", c.Target, c.Arguments, c.WorkingFolder, Box.Path("Liens").c_str(),
                       nullptr, false, false);
        ASSERT_TRUE(Box.Exists("Liens\\Tirvo.lnk"));
        const LinkFields link = ReadLink(Box.Path("Liens\\Tirvo.lnk"));
        EXPECT_EQ(link.Path, c.Target);
        EXPECT_EQ(link.Arguments, c.StoredArguments);
        EXPECT_EQ(link.WorkingDirectory, c.StartIn);
    }
}

// The installer runs elevated: the user's own "Shell Folders" values, which the user writes
// unelevated, choose nothing. The links go to the all-users folders.
TEST_F(ShortcutWindowsTest, TheLinksGoToTheAllUsersFoldersWhateverTheUsersValuesSay) {
    MakeFolder(Box.Path("Detourne"));
    const std::string elsewhere = Box.Path("Detourne");
    const ValueOverride desktop(ShellFolders, "Desktop", REG_SZ, Text(elsewhere));
    const ValueOverride startMenu(ShellFolders, "Start Menu", REG_SZ, Text(elsewhere));
    const ValueOverride programs(ShellFolders, "Programs", REG_SZ, Text(elsewhere));
    const std::string commonStartMenu =
        Platform::KnownFolderPath(Platform::KnownFolder::CommonStartMenu);
    const std::string commonPrograms =
        Platform::KnownFolderPath(Platform::KnownFolder::CommonPrograms);
    const std::string publicDesktop =
        Platform::KnownFolderPath(Platform::KnownFolder::PublicDesktop);
    ASSERT_FALSE(commonStartMenu.empty() || commonPrograms.empty() || publicDesktop.empty());
    const char* target = "C:\\program files\\tirvo\\tirvo.exe";
    const char* startIn = "C:\\program files\\tirvo\\";

    // Without "programmes" below the Start menu, the link goes below the programs folder.
    const std::string startMenuLink = commonPrograms + "\\Tirvo\\Tirvo.lnk";
    const std::string desktopLink = publicDesktop + "\\Tirvo.lnk";
    EXPECT_TRUE(CreateShortcut("Tirvo", target, nullptr, startIn, nullptr, "programmes\\Tirvo",
                               true, false));
    EXPECT_TRUE(CreateShortcut("Tirvo", target, nullptr, startIn, nullptr, nullptr, false, true));
    EXPECT_EQ(ReadLink(startMenuLink).Path, target);
    EXPECT_EQ(ReadLink(desktopLink).WorkingDirectory, startIn);
    EXPECT_FALSE(Box.Exists("Detourne\\Tirvo.lnk"));
    EXPECT_FALSE(Box.Exists("Detourne\\Tirvo"));
    EXPECT_FALSE(Box.Exists("Detourne\\programmes"));
    DeleteFileW(Platform::Wide(startMenuLink.c_str()).c_str());
    RemoveDirectoryW(Platform::Wide((commonPrograms + "\\Tirvo").c_str()).c_str());
    DeleteFileW(Platform::Wide(desktopLink.c_str()).c_str());
}

// The link's folder, its name and its start-in folder go through UTF-16 whole, outside any
// ANSI code page, as in a folder named with Greek letters. (Wine keeps a link's target path in
// the ANSI code page, so the target here is plain.)
TEST_F(ShortcutWindowsTest, NamesOutsideTheAnsiCodePageSurvive) {
    const std::string folder = Box.Path("\u03A9mega \u5730\u7406");
    MakeFolder(folder);
    const std::string startIn = Box.Path("G\u00E9o \u5730\u7406\\");
    EXPECT_TRUE(CreateShortcut("Tirvo \u03A9", "C:\\jeux\\quiz.exe", nullptr, startIn.c_str(),
                               folder.c_str(), nullptr, false, false));
    const std::string link = "\u03A9mega \u5730\u7406\\Tirvo \u03A9.lnk";
    ASSERT_TRUE(Box.Exists(link));
    const LinkFields fields = ReadLink(Box.Path(link));
    EXPECT_EQ(fields.Path, "C:\\jeux\\quiz.exe");
    EXPECT_EQ(fields.WorkingDirectory, startIn);
}

static DWORD WINAPI RunFunction(void* function) {
    (*static_cast<std::function<void()>*>(function))();
    return 0;
}

TEST_F(ShortcutWindowsTest, WithoutComTheLinkObjectRaisesTheOleError) {
    std::optional<uint32_t> code;
    std::string text;
    // A thread of its own, which has not entered COM. A Win32 thread: the toolchain's thread
    // model has no std::thread.
    auto body = [&] {
        try {
            CreateShortcut("Tirvo", "C:\\t.exe", nullptr, nullptr, Box.Path().c_str(), nullptr,
                           false, false);
        } catch (const Platform::OleError& error) {
            code = error.Code;
            text = error.what();
        }
    };
    std::function<void()> run = body;
    const HANDLE thread = CreateThread(nullptr, 0, RunFunction, &run, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, static_cast<uint32_t>(CO_E_NOTINITIALIZED));
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_FALSE(Box.Exists("Tirvo.lnk"));
}
