// The installer window's controls, handlers and install sequence.
//
// The sequence tests the temporary file's writing and the extraction's count of members
// not installed; the results of the folder creation, the resource lookup, the deletion and
// the shortcuts are not examined. An install that left members behind, or whose archive
// could not be read (a missing payload among others) or was refused as damaged, still makes
// both shortcuts and enables the buttons, so that the user can quit or write to the author,
// but says what went wrong in place of "Installation terminée." and leaves the progress bar
// short of the end. A platform error that ends the sequence early is shown in the error box;
// then the status says which step could not be done, and QUITTER and the mail button are
// enabled, so that the user is never left before a window that cannot be closed.
#include "installer/Unit1.h"
#include "archive/ExtractAll.h"
#include "contact_settings.h"
#include "installer/Raccourcis.h"
#include "installer/codage.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/tempfolder.h"
#include "unzip/pathlimits.h"

namespace {

constexpr const char* InstallFolder = "C:\\Program files\\Tirvo\\Vardeline\\";
constexpr const char* PayloadType = "ZIP";
constexpr uint16_t PayloadId = 1;
constexpr const char* TempFileName = "Zip.dat";
constexpr const char* Title = "Vardeline";
constexpr const char* FinishedText = "Installation terminée.";
// French puts a no-break space before a colon, so that the colon never starts a line.
constexpr const char* UnreadableText = "Installation impossible\u00A0: archive illisible.";
// The status after a step raised an error, by the step; the error box has told the cause.
constexpr const char* TempFileFailedText = "Installation impossible\u00A0: Zip.dat non écrit.";
constexpr const char* ExtractionFailedText = "Installation impossible\u00A0: extraction arrêtée.";
constexpr const char* ShortcutFailedText = "Installation impossible\u00A0: raccourci non créé.";
// A damaged directory, or members that share bytes: nothing of such an archive is installed.
constexpr const char* DamagedText = "Installation impossible\u00A0: archive altérée.";
constexpr const char* QuizProgram = "TIRVO.EXE";
constexpr const char* QuizFolder = "C:\\program files\\tirvo";
constexpr const char* ShortcutName = "Tirvo";
constexpr const char* ShortcutTarget = "C:\\program files\\tirvo\\tirvo.exe";
constexpr const char* ShortcutStartIn = "C:\\program files\\tirvo\\";
constexpr const char* StartMenuSubfolder = "programmes\\Tirvo";

constexpr Ui::FontModel ButtonFont{"MS Sans Serif", 13, Ui::Navy, true};

// Writes the payload in one piece; a failure to create, write all of it or close raises
// the platform's I/O error, after the file was closed if it had been created.
void WriteTempFile(const std::string& path, const Platform::ResourceBytes& payload) {
    Platform::File file;
    if (const uint32_t code = Platform::CreateWrite(path.c_str(), file))
        throw Platform::IoError(code);
    uint32_t code = 0;
    // A missing payload has no bytes to hand to the write: the file simply stays empty.
    if (payload.Size > 0) {
        uint32_t written = 0;
        code = Platform::Write(file, payload.Data, payload.Size, written);
        if (code == 0 && written < payload.Size) code = Platform::ErrorDiskFull;
    }
    const uint32_t closeCode = Platform::Close(file);
    if (code != 0) throw Platform::IoError(code);
    if (closeCode != 0) throw Platform::IoError(closeCode);
}

// The temporary file in folder; without a folder, in the current folder, named by its full
// path: the extractor changes the current folder when it walks into folders it makes, and
// the file must still be found for the next member and for its deletion.
std::string TempFilePath(const std::string& folder) {
    if (!folder.empty()) return folder + TempFileName;
    char path[PathBufferSize];
    if (Platform::ToEnginePath(TempFileName, path, sizeof path)) return path;
    return TempFileName;
}

// The status for an install that missed members, singular or plural. Short enough for the
// status line's 313 pixels of Arial with a count of five digits: the line does not wrap.
std::string IncompleteText(int32_t notInstalled) {
    if (notInstalled == 1) return "1 fichier n’a pas pu être installé.";
    return std::to_string(notInstalled) + " fichiers n’ont pas pu être installés.";
}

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

void TForm1::SiteClick() {
    const std::string address = Unscramble(ScramblingKey, ScrambledSiteAddress);
    Platform::ShellOpen(Window->Handle(), address.c_str(), "", "");
    Platform::TerminateApplication();
}

void TForm1::MailClick() {
    const std::string address = Unscramble(ScramblingKey, ScrambledMailAddress);
    Platform::ShellOpen(Window->Handle(), address.c_str(), "", "");
    Platform::TerminateApplication();
}

void TForm1::LancerClick() {
    Platform::ShellOpen(Window->Handle(), QuizProgram, "", QuizFolder);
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
    } catch (const std::exception& error) {
        Platform::ShowError(error);
        Lcours->SetCaption(failedText);
        Lcours->Repaint();
        Quitter->SetEnabled(true);
        Mail->SetEnabled(true);
    }
}

// The steps of the install; failedText follows them, to say which one a raised error ended.
void TForm1::InstallSequence(const char*& failedText) {
    Timer1->SetEnabled(false);
    Platform::CreateFolder(InstallFolder);
    const Platform::ModuleHandle module = Platform::ProgramModule();
    const std::string tempFile = TempFilePath(GetTempFolder());
    WriteTempFile(tempFile, Platform::FindResourceBytes(module, PayloadType, PayloadId));
    failedText = ExtractionFailedText;
    const int32_t notInstalled = ExtractAll(tempFile.c_str(), InstallFolder);
    Progress->SetPosition(33);
    Progress->Repaint();
    Platform::DeleteFileAt(tempFile.c_str());
    failedText = ShortcutFailedText;
    CreateShortcut(ShortcutName, ShortcutTarget, nullptr, ShortcutStartIn, nullptr,
                   StartMenuSubfolder, true, false);
    Progress->SetPosition(66);
    Progress->Repaint();
    CreateShortcut(ShortcutName, ShortcutTarget, nullptr, ShortcutStartIn, nullptr, nullptr, false,
                   true);
    if (notInstalled == 0)
        Lcours->SetCaption(FinishedText);
    else if (notInstalled == ArchiveUnreadable)
        Lcours->SetCaption(UnreadableText);
    else if (notInstalled == ArchiveDamaged)
        Lcours->SetCaption(DamagedText);
    else
        Lcours->SetCaption(IncompleteText(notInstalled));
    Lcours->Repaint();
    Lancer->SetEnabled(true);
    Site->SetEnabled(true);
    Quitter->SetEnabled(true);
    Mail->SetEnabled(true);
    if (notInstalled != 0) return; // the bar stays short of the end: the install is not whole
    Progress->SetPosition(100);
    Progress->Repaint();
}

std::string TForm1::GetTempFolder() {
    char buffer[1024];
    const uint32_t length = Platform::TempFolderPath(buffer, sizeof buffer);
    if (length == 0 || length > sizeof buffer) return {};
    return std::string(buffer, length);
}
