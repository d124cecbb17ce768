// CreateShortcut: the link's fields are set first, then its folder is chosen and the file
// saved. The shell folders are the all-users known folders: the installer runs elevated, and
// the current user's "Shell Folders" values, which that user writes unelevated, could send
// an administrator's write anywhere.
//
// The Start menu's programs folder was "programmes" below the Start menu in the French
// Windows of old; since Vista it is "Programs" on disk, a known folder of its own. A
// sub-folder asked below "programmes" goes below it when the Start menu has no "programmes"
// folder, so that the link lands where the Start menu shows it.
#include "installer/Raccourcis.h"
#include "platform/folders.h"
#include "platform/knownfolders.h"
#include "platform/shelllink.h"
#include "unzip/folders.h"
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr const char* LegacyProgramsFolder = "programmes";

std::string Text(const char* text) {
    return text != nullptr ? text : "";
}

// Everything up to and including the last "\" or ":"; "" when there is neither.
std::string FolderPart(const std::string& path) {
    const size_t separator = path.find_last_of("\\:");
    return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

bool IsLegacyProgramsFolder(const std::string& name) {
    if (name.size() != std::strlen(LegacyProgramsFolder)) return false;
    for (size_t i = 0; i < name.size(); i++)
        if (std::tolower(static_cast<unsigned char>(name[i])) != LegacyProgramsFolder[i])
            return false;
    return true;
}

// The folder that receives a Start-menu link: subfolder below the Start menu, or, for a
// subfolder below a "programmes" folder that the Start menu lacks, the rest of it below the
// programs folder. Empty when the system gives no folder to start from.
std::string StartMenuFolder(const std::string& subfolder) {
    const std::string startMenu = Platform::KnownFolderPath(Platform::KnownFolder::CommonStartMenu);
    if (startMenu.empty()) return "";
    const size_t firstEnd = subfolder.find('\\');
    if (firstEnd == std::string::npos || !IsLegacyProgramsFolder(subfolder.substr(0, firstEnd)) ||
        FolderExists((startMenu + "\\" + subfolder.substr(0, firstEnd)).c_str()))
        return startMenu + "\\" + subfolder;
    const std::string programs = Platform::KnownFolderPath(Platform::KnownFolder::CommonPrograms);
    return programs.empty() ? "" : programs + subfolder.substr(firstEnd);
}

// The folder that receives the link, without a final backslash; empty when there is none.
std::string LinkFolder(const char* Folder, const char* StartMenuSubfolder, bool InStartMenu,
                       bool OnDesktop) {
    std::string linkFolder = Text(Folder);
    if (!linkFolder.empty()) return linkFolder;
    if (InStartMenu) return StartMenuFolder(Text(StartMenuSubfolder));
    if (OnDesktop) return Platform::KnownFolderPath(Platform::KnownFolder::PublicDesktop);
    return "";
}

} // namespace

std::string ShortcutFileName(const char* LinkName, const char* Folder,
                             const char* StartMenuSubfolder, bool InStartMenu, bool OnDesktop) {
    const std::string linkFolder = LinkFolder(Folder, StartMenuSubfolder, InStartMenu, OnDesktop);
    // The separator goes in even after a folder that ends with one.
    return linkFolder.empty() ? "" : linkFolder + "\\" + Text(LinkName) + ".lnk";
}

bool CreateShortcut(const char* LinkName, const char* Target, const char* Arguments,
                    const char* WorkingFolder, const char* Folder, const char* StartMenuSubfolder,
                    bool InStartMenu, bool OnDesktop) {
    Platform::ShellLink link;
    link.SetArguments(Text(Arguments).c_str());
    link.SetPath(Text(Target).c_str());
    std::string workingFolder = Text(WorkingFolder);
    if (workingFolder.empty()) workingFolder = FolderPart(Text(Target));
    link.SetWorkingDirectory(workingFolder.c_str());

    const std::string linkFolder = LinkFolder(Folder, StartMenuSubfolder, InStartMenu, OnDesktop);
    // Makes the last level only; it fails harmlessly when the folder exists.
    if (Text(Folder).empty() && InStartMenu && !linkFolder.empty())
        Platform::CreateFolder(linkFolder.c_str());
    // No folder to put it in: the name would be a drive-less "\name.lnk" at the root of
    // whatever drive is current, so nothing is saved.
    if (linkFolder.empty() || !FolderExists(linkFolder.c_str())) return false;
    const std::string fileName = linkFolder + "\\" + Text(LinkName) + ".lnk";
    if (IsReparsePoint(linkFolder.c_str()) || IsReparsePoint(fileName.c_str())) return false;
    return link.Save(fileName.c_str());
}
