// The installer's private payload file, on the host and under Wine: made new in a folder of
// its own with a random name, readable by path while it is held, hashed by the system's
// SHA-256, and gone with its folder once deleted; on Windows, no other open may write, rename
// or delete it or its folder meanwhile. Folders reached through a link are told apart.
#include "platform/files.h"
#include "platform/privatefile.h"
#include "tests/support/sandbox.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#ifdef _WIN32
#include "platform/win32/wide.h"
#include <windows.h>
#endif

namespace {

std::string ReadByPath(const std::string& path) {
    Platform::ClosingFile file;
    if (Platform::OpenRead(path.c_str(), file.File) != 0) return "(not opened)";
    char buffer[64];
    uint32_t got = 0;
    Platform::Read(file.File, buffer, sizeof buffer, got);
    return std::string(buffer, got);
}

TEST(PrivateFileTest, IsMadeNewInAFolderOfItsOwnReadableByPathAndGoneWithIt) {
    const Sandbox box;
    box.Write("Temp\\keep", "");
    const std::string parent = box.Path("Temp") + "\\";
    Platform::PrivateFile first, second;
    ASSERT_EQ(first.Create(parent, "Zip.dat"), 0u);
    ASSERT_EQ(second.Create(parent, "Zip.dat"), 0u);
    EXPECT_NE(first.Path(), second.Path()) << "each run has a folder of its own";
    EXPECT_TRUE(first.Path().starts_with(parent + "Vardeline-")) << first.Path();
    EXPECT_TRUE(first.Path().ends_with("\\Zip.dat"));
    EXPECT_EQ(first.Path().size(), parent.size() + Platform::PrivateFileRoom - 5);

    uint32_t written = 0;
    ASSERT_EQ(Platform::Write(first.Opened(), "abc", 3, written), 0u);
    EXPECT_EQ(ReadByPath(first.Path()), "abc");
    // SHA-256 of "abc", from FIPS 180-2's first example.
    EXPECT_EQ(Platform::Sha256Hex(first.Opened()),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    const std::string path = first.Path();
    first.Delete();
    second.Delete();
    EXPECT_EQ(box.TopNames(), std::vector<std::string>{"Temp"});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(box.Native("Temp")),
                            std::filesystem::directory_iterator()),
              1)
        << "only keep is left: " << path;
}

TEST(PrivateFileTest, TellsFoldersReachedThroughALinkFromMissingAndDirectOnes) {
    const Sandbox box;
    box.Write("Vrai\\Dedans\\keep", "");
    struct Case {
        const char* Relative;
        Platform::FolderReach Expected;
    };
    std::vector<Case> cases = {{"Vrai", Platform::FolderReach::Direct},
                               {"Vrai\\Dedans\\", Platform::FolderReach::Direct},
                               {"Absent", Platform::FolderReach::Missing},
                               {"Vrai\\Dedans\\keep", Platform::FolderReach::Missing}};
#ifndef _WIN32
    // Wine's CreateSymbolicLinkW makes no link; the end-to-end tier shows the Windows side
    // with links made in the prefix from outside.
    std::filesystem::create_directory_symlink(box.Native("Vrai"), box.Native("Lien"));
    cases.push_back({"Lien", Platform::FolderReach::ThroughLink});
    cases.push_back({"Lien\\Dedans", Platform::FolderReach::ThroughLink});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Relative);
        EXPECT_EQ(Platform::ReachFolder(box.Path(c.Relative)), c.Expected);
    }
}

#ifdef _WIN32
// What another process would try while the installer reads the payload: each open is refused
// by the sharing of the handles held, so the bytes read are the bytes written.
TEST(PrivateFileTest, WhileHeldNoOtherOpenCanWriteRenameOrDeleteTheFileOrItsFolder) {
    const Sandbox box;
    box.Write("Temp\\keep", "");
    box.Write("Temp\\evil.zip", "evil");
    Platform::PrivateFile file;
    ASSERT_EQ(file.Create(box.Path("Temp") + "\\", "Zip.dat"), 0u);
    const std::wstring path = Platform::Wide(file.Path().c_str());
    const std::wstring folder = path.substr(0, path.rfind(L'\\'));
    const std::wstring evil = Platform::Wide(box.Path("Temp\\evil.zip").c_str());

    const HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(MoveFileExW(evil.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(MoveFileExW(path.c_str(), (path + L".old").c_str(), 0));
    EXPECT_FALSE(DeleteFileW(path.c_str()));
    EXPECT_FALSE(MoveFileExW(folder.c_str(), (folder + L".old").c_str(), 0));
    EXPECT_EQ(ReadByPath(file.Path()), "") << "still the installer's own, empty file";
    EXPECT_EQ(box.Read("Temp\\evil.zip"), "evil");
}
#endif

} // namespace
