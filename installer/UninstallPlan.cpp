// The uninstaller's decisions. Names are compared as Windows compares them. A folder is below
// another when the other's path and a separator begin its path.
#include "installer/UninstallPlan.h"
#include "platform/names.h"
#include <algorithm>

namespace {

bool SamePath(std::string_view a, std::string_view b) {
    return Platform::CompareNamesIgnoringCase(a, b) == 0;
}

const FoundFile* Find(const std::vector<FoundFile>& found, const std::string& path) {
    const auto at = std::find_if(found.begin(), found.end(),
                                 [&](const FoundFile& file) { return SamePath(file.Path, path); });
    return at == found.end() ? nullptr : &*at;
}

FileAction Decide(const RecordedFile& recorded, const FoundFile* found) {
    if (!found) return FileAction::Gone;
    if (found->Size != recorded.Size) return FileAction::KeepChanged;
    if (!found->Crc32) return FileAction::ScheduleInUse;
    return *found->Crc32 == recorded.Crc32 ? FileAction::Remove : FileAction::KeepChanged;
}

} // namespace

bool IsBelowFolder(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path[folder.size()] == '\\' &&
           SamePath(path.substr(0, folder.size()), folder);
}

UninstallPlan PlanUninstall(const UninstallRecord& record, const std::vector<FoundFile>& found,
                            const std::string& packFolder) {
    UninstallPlan plan;
    for (const RecordedFile& recorded : record.Files)
        plan.Files.push_back({recorded.Path, Decide(recorded, Find(found, recorded.Path))});
    for (const FoundFile& file : found) {
        const bool recorded =
            std::any_of(record.Files.begin(), record.Files.end(),
                        [&](const RecordedFile& entry) { return SamePath(entry.Path, file.Path); });
        if (!recorded) plan.Files.push_back({file.Path, FileAction::KeepAdded});
    }

    // Longer paths first: a folder below another is always longer than it. A record holds a
    // handful of folders: each round takes the longest left, the first of equals.
    std::vector<const std::string*> folders;
    for (const std::string& folder : record.Folders) folders.push_back(&folder);
    while (!folders.empty()) {
        auto longest = folders.begin();
        for (auto at = folders.begin(); at != folders.end(); ++at)
            if ((*at)->size() > (*longest)->size()) longest = at;
        const std::string& folder = **longest;
        folders.erase(longest);
        FolderAction action = FolderAction::Remove;
        for (const FileDecision& file : plan.Files) {
            if (!IsBelowFolder(packFolder + file.Path, folder)) continue;
            if (file.Action == FileAction::KeepChanged || file.Action == FileAction::KeepAdded)
                action = FolderAction::Keep;
            else if (file.Action == FileAction::ScheduleInUse && action == FolderAction::Remove)
                action = FolderAction::ScheduleAtRestart;
        }
        plan.Folders.push_back({folder, action});
    }
    return plan;
}
