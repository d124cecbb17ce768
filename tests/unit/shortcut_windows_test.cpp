// The shortcut maker on Windows itself: links written through the real shell-link object
// read back through IShellLinkA; the desktop and Start-menu folders taken from the real
// registry values, pointed for the test at sandbox folders and restored afterwards; the
// registry-backed ini file on a test key of its own; and the OLE error of a thread without
// COM.
#include "installer/Raccourcis.h"
#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/shelllink.h"
#include "tests/support/sandbox.h"
#include <gtest/gtest.h>
#include <optional>
#include <shlobj.h>
#include <string>
#include <thread>
#include <windows.h>

using namespace std::string_literals;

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
    IShellLinkA* rawLink = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               reinterpret_cast<void**>(&rawLink)),
              S_OK);
    if (rawLink == nullptr) return {};
    const Com<IShellLinkA> link(rawLink);
    IPersistFile* rawFile = nullptr;
    EXPECT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&rawFile)), S_OK);
    if (rawFile == nullptr) return {};
    const Com<IPersistFile> file(rawFile);
    std::wstring wide(MAX_PATH * 2, L'\0');
    wide.resize(static_cast<size_t>(
        MultiByteToWideChar(CP_ACP, 0, fileName.c_str(), -1, wide.data(), MAX_PATH * 2)));
    EXPECT_EQ(file->Load(wide.c_str(), STGM_READ), S_OK) << fileName;
    char text[MAX_PATH * 2] = {};
    LinkFields fields;
    link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH);
    fields.Path = text;
    text[0] = '\0';
    link->GetArguments(text, sizeof text);
    fields.Arguments = text;
    text[0] = '\0';
    link->GetWorkingDirectory(text, sizeof text);
    fields.WorkingDirectory = text;
    return fields;
}

// Gives one value of HKEY_CURRENT_USER another content for the life of the object and puts
// the original back (or removes the value when there was none), so the prefix keeps its own.
class ValueOverride {
  public:
    ValueOverride(const char* key, const char* name, DWORD type, const std::string& data)
        : Name(name) {
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &Key, nullptr),
                  ERROR_SUCCESS);
        DWORD size = 0;
        if (RegQueryValueExA(Key, name, nullptr, &OriginalType, nullptr, &size) == ERROR_SUCCESS) {
            Original.emplace(size, '\0');
            RegQueryValueExA(Key, name, nullptr, &OriginalType,
                             reinterpret_cast<BYTE*>(Original->data()), &size);
            Original->resize(size);
        }
        Set(type, data);
    }
    ~ValueOverride() {
        if (Original)
            Set(OriginalType, *Original);
        else
            RegDeleteValueA(Key, Name.c_str());
        RegCloseKey(Key);
    }
    ValueOverride(const ValueOverride&) = delete;
    ValueOverride& operator=(const ValueOverride&) = delete;

  private:
    void Set(DWORD type, const std::string& data) {
        EXPECT_EQ(RegSetValueExA(Key, Name.c_str(), 0, type,
                                 reinterpret_cast<const BYTE*>(data.data()),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    }
    HKEY Key = nullptr;
    std::string Name;
    DWORD OriginalType = 0;
    std::optional<std::string> Original;
};

std::string Text(const std::string& text) {
    return text + '\0';
}

class ShortcutWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }
    Sandbox Box;
};

} // namespace

TEST_F(ShortcutWindowsTest, WritesALinkThatReadsBackIntoAGivenFolder) {
    CreateDirectoryA(Box.Path("Liens").c_str(), nullptr);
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

TEST_F(ShortcutWindowsTest, DesktopAndStartMenuComeFromTheRegistry) {
    CreateDirectoryA(Box.Path("Bureau").c_str(), nullptr);
    CreateDirectoryA(Box.Path("Menu").c_str(), nullptr);
    const ValueOverride desktop(ShellFolders, "Desktop", REG_SZ, Text(Box.Path("Bureau")));
    const ValueOverride startMenu(ShellFolders, "Start Menu", REG_EXPAND_SZ,
                                  Text(Box.Path("Menu")));
    const char* target = "C:\\program files\\tirvo\\tirvo.exe";
    const char* startIn = "C:\\program files\\tirvo\\";

    CreateShortcut("Tirvo", target, nullptr, startIn, nullptr, "programmes\\Tirvo", true, false);
    EXPECT_FALSE(Box.Exists("Menu\\programmes")) << "only the last level is created";

    CreateDirectoryA(Box.Path("Menu\\programmes").c_str(), nullptr);
    CreateShortcut("Tirvo", target, nullptr, startIn, nullptr, "programmes\\Tirvo", true, false);
    ASSERT_TRUE(Box.Exists("Menu\\programmes\\Tirvo\\Tirvo.lnk"));
    EXPECT_EQ(ReadLink(Box.Path("Menu\\programmes\\Tirvo\\Tirvo.lnk")).Path, target);

    CreateShortcut("Tirvo", target, nullptr, startIn, nullptr, nullptr, false, true);
    ASSERT_TRUE(Box.Exists("Bureau\\Tirvo.lnk"));
    EXPECT_EQ(ReadLink(Box.Path("Bureau\\Tirvo.lnk")).WorkingDirectory, startIn);
}

TEST_F(ShortcutWindowsTest, ADesktopValueOfAnotherTypeRaises) {
    const ValueOverride desktop(ShellFolders, "Desktop", REG_DWORD, "\x01\0\0\0"s);
    try {
        CreateShortcut("Tirvo", "C:\\t.exe", nullptr, nullptr, nullptr, nullptr, false, true);
        ADD_FAILURE() << "no error raised";
    } catch (const Platform::RegistryError& error) {
        EXPECT_STREQ(error.what(), "Type de données incorrect pour 'Desktop'");
    }
}

TEST_F(ShortcutWindowsTest, RegIniFileReadsATestKey) {
    const std::string key = "Software\\Vardeline tests\\" + std::to_string(GetCurrentProcessId());
    const std::string section = key + "\\Section";
    {
        const ValueOverride text(section.c_str(), "Text", REG_SZ, "C:\\a\0b\0"s);
        const ValueOverride expand(section.c_str(), "Expand", REG_EXPAND_SZ, Text("%WINDIR%\\x"));
        const ValueOverride empty(section.c_str(), "Empty", REG_SZ, "");
        const ValueOverride number(section.c_str(), "Number", REG_DWORD, "\x01\0\0\0"s);
        const Platform::TRegIniFile file(key.c_str());
        EXPECT_EQ(file.ReadString("Section", "Text", "d"), "C:\\a");
        EXPECT_EQ(file.ReadString("Section", "Expand", "d"), "%WINDIR%\\x");
        EXPECT_EQ(file.ReadString("Section", "Empty", "d"), "");
        EXPECT_EQ(file.ReadString("Section", "Missing", "d"), "d");
        EXPECT_EQ(file.ReadString("Nowhere", "Text", "d"), "d");
        EXPECT_THROW(file.ReadString("Section", "Number", "d"), Platform::RegistryError);
    }
    HKEY nowhere = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, (key + "\\Nowhere").c_str(), 0, KEY_READ, &nowhere),
              ERROR_SUCCESS)
        << "a section is opened, never created";
    EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Vardeline tests"), ERROR_SUCCESS);
}

TEST_F(ShortcutWindowsTest, WithoutComTheLinkObjectRaisesTheOleError) {
    std::optional<uint32_t> code;
    std::string text;
    std::thread([&] {
        try {
            CreateShortcut("Tirvo", "C:\\t.exe", nullptr, nullptr, Box.Path().c_str(), nullptr,
                           false, false);
        } catch (const Platform::OleError& error) {
            code = error.Code;
            text = error.what();
        }
    }).join();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, static_cast<uint32_t>(CO_E_NOTINITIALIZED));
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_FALSE(Box.Exists("Tirvo.lnk"));
}
