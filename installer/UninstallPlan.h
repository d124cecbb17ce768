// What the uninstaller does with each file and folder, decided from the record and from what
// it finds below the pack's folder, before anything is removed: a pure function, so that every
// rule is seen in one place and tested without a file system.
#pragma once
#include "installer/UninstallRecord.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A file found below the pack's folder (the record and the uninstaller left out).
struct FoundFile {
    std::string Path; // below the pack's folder, '\' separators
    uint32_t Size = 0;
    std::optional<uint32_t> Crc32; // none: the file could not be read (another process holds it)
};

enum class FileAction {
    Remove,        // as installed: removed now
    ScheduleInUse, // as installed by its size but held by another process: at restart
    KeepChanged,   // its size or CRC-32 differs from the record's: the user changed it
    KeepAdded,     // not in the record: the user added it
    Gone           // recorded, not there any more: nothing to do
};

enum class FolderAction {
    Remove,            // nothing kept below it: removed now, once emptied
    ScheduleAtRestart, // a file below it goes at restart: the folder after it
    Keep               // a kept file lies below it
};

struct FileDecision {
    std::string Path; // below the pack's folder
    FileAction Action;
    bool operator==(const FileDecision&) const = default;
};

struct FolderDecision {
    std::string Path; // full path, as recorded
    FolderAction Action;
    bool operator==(const FolderDecision&) const = default;
};

struct UninstallPlan {
    std::vector<FileDecision> Files;     // the recorded files in the record's order, then the added
    std::vector<FolderDecision> Folders; // deepest first, so that each is emptied before its parent
};

// Whether path lies below folder (no final separator), names compared as Windows does.
bool IsBelowFolder(std::string_view path, std::string_view folder);

// packFolder is the full path of the pack's folder, ending with '\'.
UninstallPlan PlanUninstall(const UninstallRecord& record, const std::vector<FoundFile>& found,
                            const std::string& packFolder);
