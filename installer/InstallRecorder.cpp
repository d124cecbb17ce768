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

const char* ResultText(UnzipResult result) {
    switch (result) {
    case ResultOk: return "ok";
    case ResultCrcMismatch: return "CRC-32 mismatch";
    case ResultWriteFailed: return "output not written";
    case ResultReadFailed: return "archive not read";
    case ResultBadData: return "damaged data";
    case ResultAborted: return "stopped";
    case ResultUnsupportedMethod: return "compression method not supported";
    case ResultEncrypted: return "encrypted";
    case ResultBusy: return "extractor busy";
    }
    return "unknown result";
}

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

void InstallRecorder::ArchiveRefused(const std::string& Reason) {
    Log.Line("Archive refusée, rien n’est installé : ", Reason);
}

void InstallRecorder::MemberDone(const MemberOutcome& Outcome) {
    const std::string& name = Outcome.Item.Name;
    switch (Outcome.Fate) {
    case MemberFate::Refused:
        Log.Line("Refusé : " + name + " (" + (Outcome.Reason ? Outcome.Reason : "refused") + ")");
        return;
    case MemberFate::Failed:
        Log.Line("Échec : " + name + " (" +
                 (Outcome.Reason ? Outcome.Reason : ResultText(Outcome.Result)) + ")");
        return;
    case MemberFate::Installed: break;
    }
    Log.Line("Installé : ", name);
    for (size_t end = name.find('\\'); end != std::string::npos; end = name.find('\\', end + 1))
        AddFolder(PackFolder + name.substr(0, end));
    if (name.ends_with('\\')) return;
    if (IsInstallersOwnFile(name)) return;
    Made.Files.push_back({name, Outcome.Item.UncompressedSize, Outcome.Item.Crc32});
}
