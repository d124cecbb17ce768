// What the uninstaller needs of the file system on Windows beyond the engine's files: folder
// listings, folder removal, deletion at the next restart, and the removal of its own running
// file. Results are Windows system error codes (0 on success).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct FolderEntry {
    std::string Name;
    bool IsFolder = false;
    bool IsLink = false; // a link, junction or other reparse point: never entered
    uint64_t Size = 0;
};

// The entries of a folder, "." and ".." left out.
uint32_t ListFolder(const std::string& folder, std::vector<FolderEntry>& entries);

// Asks the system to delete a file, or an empty folder, when it next starts
// (MoveFileExW with MOVEFILE_DELAY_UNTIL_REBOOT; administrators only). Requests are carried out
// in the order they were made: a folder's after those of its files.
uint32_t DeleteAtRestart(const std::string& path);

// A running program's file cannot be deleted, but it can be renamed within its volume: it is
// moved into a new folder of parent that only the system and the administrators may open, and
// that file and folder are deleted at the next restart. When it cannot be moved, it is deleted
// at restart where it is. The error code of the last request made, or 0.
uint32_t RemoveRunningProgram(const std::string& programPath, const std::string& parent);

// Asks the user a yes-or-no question in a modal box; true for yes.
bool AskYesNo(const std::string& caption, const std::string& text);

} // namespace Platform
