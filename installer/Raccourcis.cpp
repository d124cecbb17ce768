// CreateShortcut: the link's fields are set first, then its folder is chosen and the file
// saved. The shell folders are read from the legacy "Shell Folders" values of the Explorer
// key. Everything it holds (the link's interfaces, the registry key) is released by RAII on
// every way out, the registry's errors included.
#include "installer/Raccourcis.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/shelllink.h"
#include <string>

namespace {

constexpr const char* ExplorerKey = "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer";
constexpr const char* ShellFolders = "Shell Folders";

std::string Text(const char* text) {
    return text != nullptr ? text : "";
}

// Everything up to and including the last "\" or ":"; "" when there is neither.
std::string FolderPart(const std::string& path) {
    const size_t separator = path.find_last_of("\\:");
    return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

} // namespace

void CreateShortcut(const char* LinkName, const char* Target, const char* Arguments,
                    const char* WorkingFolder, const char* Folder, const char* StartMenuSubfolder,
                    bool InStartMenu, bool OnDesktop) {
    Platform::ShellLink link;
    link.SetArguments(Text(Arguments).c_str());
    link.SetPath(Text(Target).c_str());
    std::string workingFolder = Text(WorkingFolder);
    if (workingFolder.empty()) workingFolder = FolderPart(Text(Target));
    link.SetWorkingDirectory(workingFolder.c_str());

    const Platform::TRegIniFile registry(ExplorerKey);
    std::string linkFolder = Text(Folder);
    if (linkFolder.empty()) {
        if (OnDesktop) linkFolder = registry.ReadString(ShellFolders, "Desktop", "");
        if (InStartMenu) {
            const std::string startMenu = registry.ReadString(ShellFolders, "Start Menu", "");
            linkFolder = startMenu.empty() ? "" : startMenu + "\\" + Text(StartMenuSubfolder);
            // Makes the last level only; it fails harmlessly when the folder exists.
            if (!linkFolder.empty()) Platform::CreateFolder(linkFolder.c_str());
        }
    }
    // No folder to put it in (no flag, or no shell folder in the registry): the name would be
    // a drive-less "\name.lnk" at the root of whatever drive is current, so nothing is saved.
    if (linkFolder.empty()) return;
    // The separator goes in even after a folder that ends with one.
    link.Save((linkFolder + "\\" + Text(LinkName) + ".lnk").c_str());
}
