// A member's folders below the pack's folder are recorded whether or not they were there: they
// are the pack's, and the uninstaller removes a folder only once nothing is left in it. The
// record and the uninstaller are the install's own files, written after the members: a member
// of one of their names is written over by them and not recorded as a member.
#include "installer/InstallRecorder.h"
#include "installer/Registration.h"
#include "platform/folders.h"
#include "platform/names.h"
#include <algorithm>

namespace {

bool FolderMissing(const std::string& path) {
    uint32_t attributes = 0;
    return Platform::GetAttributes(path.c_str(), attributes) != 0;
}

std::string WithoutFinalSeparator(std::string path) {
    if (path.ends_with('\\')) path.pop_back();
    return path;
}

} // namespace

InstallRecorder::InstallRecorder(InstallLog& log, const std::vector<std::string>& folderLevels)
    : Log(log), PackFolder(folderLevels.empty() ? "" : folderLevels.back()) {
    for (const std::string& level : folderLevels)
        if (FolderMissing(WithoutFinalSeparator(level))) AddFolder(level);
}

void InstallRecorder::AddFolder(const std::string& fullPath) {
    const std::string folder = WithoutFinalSeparator(fullPath);
    const bool known = std::any_of(Made.Folders.begin(), Made.Folders.end(), [&](const auto& f) {
        return Platform::CompareNamesIgnoringCase(f, folder) == 0;
    });
    if (!known) Made.Folders.push_back(folder);
}

void InstallRecorder::ArchiveRefused(const char* reason) {
    Log.Line("Archive refusée, rien n’est installé : ", reason);
}

void InstallRecorder::Extracted(int32_t notInstalled, const ExtractRun& run) {
    if (notInstalled < 0) ArchiveRefused(run.ArchiveRefusal.c_str());
    for (const MemberOutcome& member : run.Members) {
        const std::string& name = member.Name;
        switch (member.Fate) {
        case MemberFate::Refused:
            Log.Line("Refusé : " + name + " (",
                     std::string(member.Refusal ? member.Refusal : "refused") + ")");
            continue;
        case MemberFate::Failed: Log.Line("Échec : ", name); continue;
        case MemberFate::Undone: Log.Line("Non installé (tout est annulé) : ", name); continue;
        case MemberFate::Installed: break;
        }
        Log.Line("Installé : ", name);
        for (size_t end = name.find('\\'); end != std::string::npos; end = name.find('\\', end + 1))
            AddFolder(PackFolder + name.substr(0, end));
        if (name.ends_with('\\') || IsInstallersOwnFile(name)) continue;
        Made.Files.push_back({name, member.Size, member.Crc32});
    }
}
