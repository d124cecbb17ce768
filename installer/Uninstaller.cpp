// The uninstaller. It works on the fixed pack folder, never on the folder it was started from,
// and refuses a pack folder reached through a link: it runs elevated. What it removes is decided
// first (PlanUninstall), from the record and from the files found below the pack's folder,
// each with its size from the listing and its CRC-32 when it can be read; then files go, then
// the links, the record and its own file, then the folders, deepest first, then the key. A
// file that cannot be deleted now is deleted at the next restart, and so is each folder above
// it, after it. The running program's own file is moved away and deleted at restart (see
// removal.h), which leaves the pack's folder empty now.
#include "installer/Uninstaller.h"
#include "installer/ExitCodes.h"
#include "installer/Registration.h"
#include "installer/UninstallPlan.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/names.h"
#include "platform/privatefile.h"
#include "platform/removal.h"
#include "platform/tempfolder.h"
#include "platform/uninstallkey.h"
#include <algorithm>

namespace {

constexpr const char* PackFolder = "C:\\Program files\\Tirvo\\Vardeline\\";
constexpr const char* ConfirmText =
    "Voulez-vous désinstaller Vardeline\u00A0? Les fichiers que vous avez modifiés ou ajoutés "
    "dans son dossier seront conservés.";
constexpr const char* UnreadableRecordText =
    "Désinstallation impossible\u00A0: la liste des fichiers installés est illisible. Rien n’a "
    "été supprimé.";
constexpr const char* LinkedFolderText =
    "Désinstallation impossible\u00A0: le dossier de Vardeline passe par un lien. Rien n’a été "
    "supprimé.";
constexpr const char* DoneText = "Vardeline a été désinstallé.";

struct Outcome {
    std::vector<std::string> Kept, Scheduled, NotRemoved;
};

// Every file below folder (its path below the pack's folder given by prefix), and every link
// or other reparse point as a file: none is entered.
void FindFiles(const std::string& folder, const std::string& prefix, std::vector<FoundFile>& found,
               const UninstallRecord& record) {
    std::vector<Platform::FolderEntry> entries;
    if (Platform::ListFolder(folder, entries) != 0) return;
    for (const Platform::FolderEntry& entry : entries) {
        const std::string path = prefix + entry.Name;
        if (entry.IsFolder && !entry.IsLink) {
            FindFiles(folder + "\\" + entry.Name, path + "\\", found, record);
            continue;
        }
        if (prefix.empty() && IsInstallersOwnFile(entry.Name)) continue;
        FoundFile file{path, uint32_t(entry.Size), std::nullopt};
        const bool recorded =
            std::any_of(record.Files.begin(), record.Files.end(), [&](const RecordedFile& r) {
                return r.Size == entry.Size &&
                       Platform::CompareNamesIgnoringCase(r.Path, path) == 0;
            });
        uint32_t crc = 0;
        if (recorded && !entry.IsLink && FileCrc32(folder + "\\" + entry.Name, crc))
            file.Crc32 = crc;
        // A link where a file was installed is never read nor followed: it is the user's.
        if (entry.IsLink) file.Size = ~uint32_t(0);
        found.push_back(file);
    }
}

void Schedule(const std::string& path, Outcome& outcome, InstallLog& log) {
    if (Platform::DeleteAtRestart(path) == 0) {
        outcome.Scheduled.push_back(path);
        log.Line("Supprimé au prochain démarrage (en cours d’utilisation) : ", path);
    } else {
        outcome.NotRemoved.push_back(path);
        log.Line("NON supprimé : ", path);
    }
}

void RemoveFile(const std::string& path, Outcome& outcome, InstallLog& log) {
    if (Platform::DeleteFileAt(path.c_str()) == 0)
        log.Line("Supprimé : ", path);
    else
        Schedule(path, outcome, log);
}

void RemoveMadeFolder(const std::string& folder, bool scheduleFirst, Outcome& outcome,
                      std::vector<std::string>& scheduledBelow, InstallLog& log) {
    if (!scheduleFirst && Platform::RemoveFolder(folder.c_str()) == 0) {
        log.Line("Dossier supprimé : ", folder);
        return;
    }
    const bool waits = scheduleFirst || std::any_of(scheduledBelow.begin(), scheduledBelow.end(),
                                                    [&](const std::string& path) {
                                                        return IsBelowFolder(path, folder);
                                                    });
    if (!waits) {
        log.Line("Dossier conservé (il n’est pas vide) : ", folder);
        return;
    }
    if (Platform::DeleteAtRestart(folder) == 0) {
        scheduledBelow.push_back(folder);
        log.Line("Dossier supprimé au prochain démarrage : ", folder);
    } else
        outcome.NotRemoved.push_back(folder);
}

std::string List(const char* heading, const std::vector<std::string>& paths) {
    std::string text;
    if (paths.empty()) return text;
    text = std::string("\n\n") + heading;
    for (const std::string& path : paths) text += "\n" + path;
    return text;
}

int Refuse(bool quiet, InstallLog& log, const char* text, int code) {
    log.Line(text);
    log.Line("Code de sortie : ", std::to_string(code));
    if (!quiet) Platform::ShowErrorBox(Platform::ApplicationTitle(), text);
    return code;
}

} // namespace

int RunUninstall(bool quiet, InstallLog& log) {
    log.Line("Désinstallation de ", PackFolder);
    if (!quiet && !Platform::AskYesNo(Platform::ApplicationTitle(), ConfirmText)) {
        log.Line("Désinstallation annulée par l’utilisateur");
        log.Line("Code de sortie : ", std::to_string(ExitCodes::Cancelled));
        return ExitCodes::Cancelled;
    }
    const std::string packFolder = PackFolder;
    const std::string packPath = packFolder.substr(0, packFolder.size() - 1);
    if (Platform::ReachFolder(packPath) == Platform::FolderReach::ThroughLink)
        return Refuse(quiet, log, LinkedFolderText, ExitCodes::Impossible);
    UninstallRecord record;
    if (!ReadRecordFile(packFolder + RecordFileName, record))
        return Refuse(quiet, log, UnreadableRecordText, ExitCodes::Impossible);

    std::vector<FoundFile> found;
    FindFiles(packPath, "", found, record);
    const UninstallPlan plan = PlanUninstall(record, found, packFolder);
    Outcome outcome;
    for (const FileDecision& file : plan.Files) {
        const std::string path = packFolder + file.Path;
        switch (file.Action) {
        case FileAction::Remove: RemoveFile(path, outcome, log); break;
        case FileAction::ScheduleInUse: Schedule(path, outcome, log); break;
        case FileAction::KeepChanged:
            outcome.Kept.push_back(path);
            log.Line("Conservé (modifié depuis l’installation) : ", path);
            break;
        case FileAction::KeepAdded:
            outcome.Kept.push_back(path);
            log.Line("Conservé (ajouté depuis l’installation) : ", path);
            break;
        case FileAction::Gone: log.Line("Déjà absent : ", path); break;
        }
    }
    for (const std::string& link : record.Links) {
        uint32_t attributes = 0;
        if (Platform::GetAttributes(link.c_str(), attributes) == 0) RemoveFile(link, outcome, log);
    }
    RemoveFile(packFolder + RecordFileName, outcome, log);

    std::vector<std::string> scheduledBelow = outcome.Scheduled;
    const std::string program = Platform::ProgramPath();
    const std::string uninstaller = packFolder + UninstallerFileName;
    if (Platform::CompareNamesIgnoringCase(program, uninstaller) == 0) {
        if (Platform::RemoveRunningProgram(program, Platform::TempFolder()) == 0)
            log.Line("Désinstalleur supprimé au prochain démarrage : ", program);
        // Still there when it could not be moved away: its folders wait for the restart too.
        uint32_t attributes = 0;
        if (Platform::GetAttributes(program.c_str(), attributes) == 0)
            scheduledBelow.push_back(program);
    } else
        RemoveFile(uninstaller, outcome, log);

    for (const FolderDecision& folder : plan.Folders) {
        if (folder.Action == FolderAction::Keep)
            log.Line("Dossier conservé (il contient des fichiers conservés) : ", folder.Path);
        else
            RemoveMadeFolder(folder.Path, folder.Action == FolderAction::ScheduleAtRestart, outcome,
                             scheduledBelow, log);
    }

    const uint32_t keyError = Platform::DeleteUninstallKey(UninstallKeyName);
    log.Line(keyError == 0 ? "Clé de désinstallation supprimée"
                           : "Clé de désinstallation NON supprimée (erreur " +
                                 std::to_string(keyError) + ")");
    const int code = !outcome.NotRemoved.empty()  ? ExitCodes::Incomplete
                     : keyError != 0              ? ExitCodes::NotRegistered
                     : !outcome.Scheduled.empty() ? ExitCodes::RestartNeeded
                                                  : ExitCodes::Success;
    log.Line("Code de sortie : ", std::to_string(code));
    if (!quiet)
        Platform::ShowInformationBox(
            Platform::ApplicationTitle(),
            DoneText +
                List("Conservés (modifiés ou ajoutés depuis l’installation) :", outcome.Kept) +
                List("Supprimés au prochain démarrage (en cours d’utilisation) :",
                     outcome.Scheduled) +
                List("Non supprimés :", outcome.NotRemoved));
    return code;
}
