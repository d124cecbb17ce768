// The installer window's controls, handlers and install sequence.
//
// The sequence tests the temporary file's writing and the extraction's count of members
// not installed; the results of the folder creation, the resource lookup and the deletion
// are not examined. An install that left members behind, or whose archive could not be read
// (a missing payload among others) or was refused as damaged, still makes both shortcuts and
// enables the buttons, so that the user can quit or write to the author, but says what went
// wrong in place of "Installation terminée." and leaves the progress bar short of the end;
// so does a shortcut that could not be made. A platform error that ends the sequence early
// is shown in the error box; then the status says which step could not be done, and QUITTER
// and the mail button are enabled, so that the user is never left before a window that
// cannot be closed.
//
// After the members, the uninstall record, the uninstaller's copy and the key of Apps & features
// are written (Registration.h), before the links; a failure there leaves the install as it is
// and the status says so. The run's outcome is its exit code (ExitCodes.h). A quiet run (the
// command line's silent modes) shows no box: the log, when asked for, takes the error's text.
//
// The pack is installed whole or not at all: the free space of the temporary folder's volume
// and of the install folder's is checked before anything is written there, the extraction is
// one transaction (a failed member leaves the earlier pack as it was, and an error box names
// the file and the reason), and the folders of the install that the run made are removed when
// it leaves them empty.
//
// The program runs elevated, so what the unelevated user can change is not trusted: the
// payload is written into a private folder of its own and checked against its build-time
// SHA-256 before anything is installed, no folder of the install is reached through a link,
// the links go to the all-users folders, and the buttons start nothing with the installer's
// rights (a box tells the user what to open when the desktop's shell cannot start it).
#include "installer/Unit1.h"
#include "archive/ExtractAll.h"
#include "contact_settings.h"
#include "installer/DiskRoom.h"
#include "installer/InstallRecorder.h"
#include "installer/Raccourcis.h"
#include "installer/Registration.h"
#include "installer/codage.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/privatefile.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/tempfolder.h"
#include "unzip/folders.h"
#include "unzip/pathlimits.h"
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* InstallFolder = "C:\\Program files\\Tirvo\\Vardeline\\";
// The install folder's levels below Program files, from the top: none may be a link.
constexpr const char* InstallFolderLevels[] = {"C:\\Program files\\Tirvo",
                                               "C:\\Program files\\Tirvo\\Vardeline"};
constexpr const char* PayloadType = "ZIP";
constexpr uint16_t PayloadId = 1;
// The payload's SHA-256 as 64 hexadecimal digits, taken when the executable was built.
constexpr const char* PayloadDigestType = "SHA256";
constexpr const char* TempFileName = "Zip.dat";
constexpr const char* Title = "Vardeline";
constexpr const char* FinishedText = "Installation terminée.";
// French puts a no-break space before a colon, so that the colon never starts a line.
constexpr const char* UnreadableText = "Installation impossible\u00A0: archive illisible.";
// The status after a step raised an error, by the step; the error box has told the cause.
constexpr const char* FolderRefusedText = "Installation impossible\u00A0: dossier refusé.";
constexpr const char* TempFileFailedText = "Installation impossible\u00A0: Zip.dat non écrit.";
constexpr const char* ExtractionFailedText = "Installation impossible\u00A0: extraction arrêtée.";
constexpr const char* ShortcutFailedText = "Installation impossible\u00A0: raccourci non créé.";
constexpr const char* NoRoomText = "Installation impossible\u00A0: espace disque insuffisant.";
// A damaged directory, members that share bytes, or a payload that is not the one built in:
// nothing of such an archive is installed.
constexpr const char* DamagedText = "Installation impossible\u00A0: archive altérée.";
// Every member installed, but a link's folder could not be found or made, or it was a link.
constexpr const char* LinkMissingText = "Pack installé, raccourci non créé.";
// Every member installed and both links made, but the uninstall record, the uninstaller or the
// key could not be written: the pack cannot be removed from Apps & features.
constexpr const char* NotRegisteredText = "Pack installé, désinstallation non enregistrée.";
constexpr const char* QuizProgramPath = "C:\\program files\\tirvo\\TIRVO.EXE";
constexpr const char* QuizFolder = "C:\\program files\\tirvo";
constexpr const char* ShortcutName = "Tirvo";
constexpr const char* ShortcutTarget = "C:\\program files\\tirvo\\tirvo.exe";
constexpr const char* ShortcutStartIn = "C:\\program files\\tirvo\\";
constexpr const char* StartMenuSubfolder = "programmes\\Tirvo";
constexpr const char* MailScheme = "mailto:";
// What a box tells the user to open, where the desktop's shell cannot start it as the user.
constexpr const char* SiteUnreachableText =
    "Le navigateur n’a pas pu être ouvert sans les droits d’administrateur. Ouvrez vous-même "
    "l’adresse\u00A0: ";
constexpr const char* MailUnreachableText =
    "La messagerie n’a pas pu être ouverte sans les droits d’administrateur. Écrivez vous-même "
    "à\u00A0: ";
constexpr const char* QuizProgramUnreachableText =
    "Le programme n’a pas pu être lancé sans les droits d’administrateur. Lancez "
    "vous-même\u00A0: C:\\program files\\tirvo\\TIRVO.EXE";
constexpr const char* QuizProgramMissingText =
    "Le programme «\u00A0C:\\program files\\tirvo\\TIRVO.EXE\u00A0» est introuvable\u00A0: il n’a "
    "pas été lancé.";

constexpr Ui::FontModel ButtonFont{"MS Sans Serif", 13, Ui::Navy, true};

std::string Quoted(const std::string& path) {
    return "«\u00A0" + path + "\u00A0»";
}

// Raises the platform's error naming the first level of the install folder that is a link
// or reparse point: an administrator's write through it would land wherever it points.
void RefuseLinkedInstallFolder() {
    for (const char* level : InstallFolderLevels)
        if (Platform::ReachFolder(level) == Platform::FolderReach::ThroughLink)
            throw Platform::Error("Le dossier " + Quoted(level) +
                                  " est un lien ou un point d’analyse\u00A0: rien n’y est "
                                  "installé");
}

// Why folder cannot receive the private folder of the payload, as the end of a sentence that
// names it, or nullptr: not a full path, too long, missing, or reached through a link. The
// current folder is never used in its place.
const char* UnusableTempFolderReason(const std::string& folder) {
    const bool fullPath = folder.size() >= 3 &&
                          std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':' &&
                          folder[2] == '\\';
    if (!fullPath) return " n’est pas un chemin complet";
    if (Utf16Length(folder) + Platform::PrivateFileRoom > MaxPathUnits)
        return " a un chemin trop long";
    switch (Platform::ReachFolder(folder)) {
    case Platform::FolderReach::Missing: return " n’existe pas";
    case Platform::FolderReach::ThroughLink: return " passe par un lien ou un point d’analyse";
    case Platform::FolderReach::Direct: break;
    }
    return nullptr;
}

// Raises the platform's error when the system reports no temporary folder or one that
// cannot be used, with the reason.
void RefuseUnusableTempFolder(const std::string& folder) {
    if (folder.empty())
        throw Platform::Error("Le système n’indique aucun dossier temporaire utilisable");
    if (const char* reason = UnusableTempFolderReason(folder))
        throw Platform::Error("Le dossier temporaire " + Quoted(folder) + reason);
}

// Makes the private file in folder and writes the payload into it in one piece; a failure to
// make it or to write all of it raises the platform's I/O error naming the file. The file
// stays open for the extraction; its owner deletes it on every way out.
void WriteTempFile(Platform::PrivateFile& file, const std::string& folder,
                   const Platform::ResourceBytes& payload) {
    if (const uint32_t code = file.Create(folder, TempFileName))
        throw Platform::IoError(code, file.FailedPath());
    // A missing payload has no bytes to hand to the write: the file simply stays empty.
    if (payload.Size == 0) return;
    uint32_t written = 0;
    uint32_t code = Platform::Write(file.Opened(), payload.Data, payload.Size, written);
    if (code == 0 && written < payload.Size) code = Platform::ErrorDiskFull;
    if (code != 0) throw Platform::IoError(code, file.Path());
}

// Whether the bytes read back from the file are those built into the program, by the SHA-256
// taken at build time. A missing payload has nothing to check: no archive is found in it.
bool PayloadIntact(Platform::PrivateFile& file, Platform::ModuleHandle module,
                   const Platform::ResourceBytes& payload) {
    if (payload.Size == 0) return true;
    const Platform::ResourceBytes digest =
        Platform::FindResourceBytes(module, PayloadDigestType, PayloadId);
    const std::string expected(static_cast<const char*>(digest.Data), digest.Size);
    const std::string found = Platform::Sha256Hex(file.Opened());
    return !found.empty() && found == expected;
}

// The status for an install that missed members, singular or plural. Short enough for the
// status line's 313 pixels of Arial with a count of five digits: the line does not wrap.
std::string IncompleteText(int32_t notInstalled) {
    if (notInstalled == 1) return "1 fichier n’a pas pu être installé.";
    return std::to_string(notInstalled) + " fichiers n’ont pas pu être installés.";
}

// The status at the sequence's end, the most serious failure first.
std::string StatusText(int32_t notInstalled, bool registered, bool linksMade) {
    if (notInstalled == ArchiveUnreadable) return UnreadableText;
    if (notInstalled == ArchiveDamaged) return DamagedText;
    if (notInstalled != 0) return IncompleteText(notInstalled);
    if (!linksMade) return LinkMissingText;
    return registered ? FinishedText : NotRegisteredText;
}

void Tell(const std::string& text) {
    Platform::ShowInformationBox(Platform::ApplicationTitle(), text);
}

bool FileExists(const char* path) {
    uint32_t attributes = 0;
    return Platform::GetAttributes(path, attributes) == 0 &&
           !(attributes & Platform::AttributeFolder);
}

// The exit code of a run that a raised error ended, by the step it ended.
int FailureExitCode(const char* failedText) {
    if (failedText == TempFileFailedText) return ExitCodes::TempFileNotWritten;
    if (failedText == ExtractionFailedText) return ExitCodes::Incomplete;
    if (failedText == ShortcutFailedText) return ExitCodes::LinkNotMade;
    return ExitCodes::Impossible;
}

// What the error box says of an extraction rolled back: the file it failed on and why.
std::string RolledBackText(const ExtractRun& run) {
    std::string reason;
    switch (run.FailedResult) {
    case ResultCrcMismatch: reason = "Contenu altéré (CRC-32 différent)"; break;
    case ResultBadData: reason = "Données compressées invalides"; break;
    case ResultReadFailed: reason = "Archive illisible"; break;
    case ResultUnsupportedMethod: reason = "Méthode de compression non prise en charge"; break;
    case ResultEncrypted: reason = "Fichier chiffré"; break;
    case ResultAborted: reason = "Extraction interrompue"; break;
    default:
        reason = run.FailedCode ? Platform::IoErrorText(run.FailedCode) : "Écriture impossible";
    }
    return run.FailedPath + "\u00A0: " + reason + ". Rien n’a été installé\u00A0: le dossier " +
           Quoted(InstallFolder) + " est resté tel qu’avant l’installation.";
}

// The levels of the install folder that the sequence makes, removed when it ends however it
// ends if they hold nothing: an install that failed leaves no empty folder behind.
class FoldersMadeByRun {
  public:
    FoldersMadeByRun() {
        for (const char* level : InstallFolderLevels)
            if (!FolderExists(level)) Made.push_back(level);
    }
    ~FoldersMadeByRun() {
        for (auto level = Made.rbegin(); level != Made.rend(); ++level)
            Platform::RemoveFolder(*level);
    }
    FoldersMadeByRun(const FoldersMadeByRun&) = delete;
    FoldersMadeByRun& operator=(const FoldersMadeByRun&) = delete;

  private:
    std::vector<const char*> Made;
};

// Clears the running mark however Timer1Timer leaves, also by an error.
class RunningMark {
  public:
    explicit RunningMark(bool& mark) : Mark(mark) { Mark = true; }
    ~RunningMark() { Mark = false; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

  private:
    bool& Mark;
};

} // namespace

TForm1::TForm1(Ui::Toolkit& toolkit) {
    Window = toolkit.CreateForm({330, 251, [this] { FormPaint(); }});
    Panel1 = toolkit.CreatePanel(*Window, {{0, 0, 329, 249}, 2});
    Ltitre = toolkit.CreateLabel(
        *Panel1, {{8, 88, 313, 33}, "Titre du programme", {"Arial", 24, Ui::Navy, false}});
    Lcours = toolkit.CreateLabel(
        *Panel1, {{8, 120, 313, 17}, "Installation en cours...", {"Arial", 16, Ui::Red, false}});
    Lancer = toolkit.CreateSpeedButton(*Panel1, {{16, 184, 81, 25},
                                                 "LANCER",
                                                 ButtonFont,
                                                 false,
                                                 [this] { LancerClick(); },
                                                 Ui::ButtonKey::Enter});
    Quitter = toolkit.CreateSpeedButton(*Panel1, {{232, 184, 81, 25},
                                                  "QUITTER",
                                                  ButtonFont,
                                                  false,
                                                  [this] { QuitterClick(); },
                                                  Ui::ButtonKey::Escape});
    Site = toolkit.CreateSpeedButton(
        *Panel1, {{104, 184, 121, 25}, "SITE WEB", ButtonFont, false, [this] { SiteClick(); }});
    Mail = toolkit.CreateSpeedButton(*Panel1, {{80, 216, 169, 17},
                                               "Ecrire à l'auteur",
                                               {"MS Sans Serif", 13, Ui::Navy, false},
                                               false,
                                               [this] { MailClick(); }});
    Image1 = toolkit.CreateImage(*Panel1, {108, 16, "LOGO"});
    Progress = toolkit.CreateProgressBar(*Panel1, {{16, 152, 297, 17}, 0, 100, 0});
    Timer1 = toolkit.CreateTimer({1000, false, [this] { Timer1Timer(); }});
    FormCreate();
}

void TForm1::Show() {
    Window->Show();
}

void TForm1::FormCreate() {
    Window->SetBackgroundClear();
    Ltitre->SetCaption(Title);
}

void TForm1::QuitterClick() {
    Platform::TerminateApplication();
}

// The contact buttons and LANCER hand their target to the shell as the user; where the
// desktop's shell cannot be reached, nothing is started with the installer's rights and a
// box tells the user what to open.
void TForm1::SiteClick() {
    const std::string address = Unscramble(ScramblingKey, ScrambledSiteAddress);
    if (!Platform::ShellOpen(Window->Handle(), address.c_str(), "", ""))
        Tell(SiteUnreachableText + address);
    Platform::TerminateApplication();
}

void TForm1::MailClick() {
    const std::string address = Unscramble(ScramblingKey, ScrambledMailAddress);
    if (!Platform::ShellOpen(Window->Handle(), address.c_str(), "", "")) {
        const size_t scheme = address.starts_with(MailScheme) ? std::strlen(MailScheme) : 0;
        Tell(MailUnreachableText + address.substr(scheme));
    }
    Platform::TerminateApplication();
}

void TForm1::LancerClick() {
    if (!FileExists(QuizProgramPath))
        Tell(QuizProgramMissingText);
    else if (!Platform::ShellOpen(Window->Handle(), QuizProgramPath, "", QuizFolder))
        Tell(QuizProgramUnreachableText);
    Platform::TerminateApplication();
}

void TForm1::FormPaint() {
    Timer1->SetEnabled(true);
}

void TForm1::Timer1Timer() {
    if (SequenceRunning) return; // dispatched by the extractor's pump: see Unit1.h
    const RunningMark running(SequenceRunning);

    const char* failedText = TempFileFailedText;
    try {
        InstallSequence(failedText);
    } catch (const std::exception&) {
        // The code first: the error's text may itself find no memory.
        ExitCode = FailureExitCode(failedText);
        const std::string error = Platform::HandledErrorText();
        Log.Line("Erreur : ", error);
        Log.Line("Résultat : ", failedText);
        if (!Quiet) Platform::ShowError(error);
        Lcours->SetCaption(failedText);
        Lcours->Repaint();
        Quitter->SetEnabled(true);
        Mail->SetEnabled(true);
    }
    Log.Line("Code de sortie : ", std::to_string(ExitCode));
    if (CloseAtEnd) Platform::TerminateApplication();
}

// The steps of the install; failedText follows them, to say which one a raised error ended.
void TForm1::InstallSequence(const char*& failedText) {
    Timer1->SetEnabled(false);
    failedText = FolderRefusedText;
    RefuseLinkedInstallFolder();
    InstallRecorder recorder(Log, {InstallFolderLevels[0], InstallFolderLevels[1], InstallFolder});
    const FoldersMadeByRun foldersMade;
    Platform::CreateFolder(InstallFolder);
    Log.Line("Dossier d’installation : ", InstallFolder);
    const Platform::ModuleHandle module = Platform::ProgramModule();
    failedText = TempFileFailedText;
    const std::string tempFolder = GetTempFolder();
    RefuseUnusableTempFolder(tempFolder);
    const Platform::ResourceBytes payload =
        Platform::FindResourceBytes(module, PayloadType, PayloadId);
    failedText = NoRoomText;
    RefuseShortRoom(tempFolder, RoomForFile(payload.Size));
    failedText = TempFileFailedText;
    Platform::PrivateFile tempFile;
    WriteTempFile(tempFile, tempFolder, payload);
    Log.Line("Fichier temporaire écrit : ", tempFile.Path());
    int32_t notInstalled = ArchiveDamaged;
    ExtractRun run;
    if (PayloadIntact(tempFile, module, payload)) {
        MemberList members;
        failedText = NoRoomText;
        if (ListMembers(tempFile.Path().c_str(), members))
            RefuseShortRoom(InstallFolder, RoomForMembers(members));
        failedText = ExtractionFailedText;
        notInstalled = ExtractAll(tempFile.Path().c_str(), InstallFolder, &run);
        recorder.Extracted(notInstalled, run);
    } else
        recorder.ArchiveRefused("the payload is not the one built into the program");
    Progress->SetPosition(33);
    Progress->Repaint();
    tempFile.Delete();
    Log.Line("Fichier temporaire supprimé");
    const std::vector<std::string> links = {
        ShortcutFileName(ShortcutName, nullptr, StartMenuSubfolder, true, false),
        ShortcutFileName(ShortcutName, nullptr, nullptr, false, true)};
    // Nothing of a refused archive or of a rolled-back run is installed: the earlier install's
    // record and key, if any, still hold.
    const bool registered = notInstalled < 0 || !run.FailedPath.empty() ||
                            RegisterInstall(recorder.Record(), InstallFolder, links, Log);
    failedText = ShortcutFailedText;
    bool linksMade = CreateShortcut(ShortcutName, ShortcutTarget, nullptr, ShortcutStartIn, nullptr,
                                    StartMenuSubfolder, true, false);
    Log.Line(linksMade ? "Raccourci créé : " : "Raccourci NON créé : ", links[0]);
    Progress->SetPosition(66);
    Progress->Repaint();
    const bool desktopLinkMade = CreateShortcut(ShortcutName, ShortcutTarget, nullptr,
                                                ShortcutStartIn, nullptr, nullptr, false, true);
    Log.Line(desktopLinkMade ? "Raccourci créé : " : "Raccourci NON créé : ", links[1]);
    linksMade &= desktopLinkMade;
    const std::string status = StatusText(notInstalled, registered, linksMade);
    Lcours->SetCaption(status);
    Lcours->Repaint();
    ExitCode = InstallExitCode(notInstalled, registered, linksMade);
    Log.Line("Résultat : ", status);
    Lancer->SetEnabled(true);
    Site->SetEnabled(true);
    Quitter->SetEnabled(true);
    Mail->SetEnabled(true);
    if (!run.FailedPath.empty()) {
        Log.Line("Erreur : ", RolledBackText(run));
        if (!Quiet) Platform::ShowErrorBox(Platform::ApplicationTitle(), RolledBackText(run));
    }
    // The bar stays short of the end when the install is not whole.
    if (notInstalled != 0 || !linksMade) return;
    Progress->SetPosition(100);
    Progress->Repaint();
}

std::string TForm1::GetTempFolder() {
    return Platform::TempFolder();
}
