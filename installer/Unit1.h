// The installer window: its controls, the install sequence that runs in its timer event,
// and its four buttons.
//
// The window owns its controls for the life of the program. The sequence runs whole inside
// one timer event; the extractor's message pump may dispatch a second timer event during
// it (a paint re-arms the timer). That event is dropped and the timer left armed, so the run
// that the paint asked for starts at the timer's first tick after the current run.
#pragma once
#include "installer/ExitCodes.h"
#include "installer/InstallLog.h"
#include "platform/ui/toolkit.h"
#include <memory>
#include <string>

class TForm1 {
  public:
    // Creates the window's controls, back to front, then runs FormCreate.
    explicit TForm1(Ui::Toolkit& toolkit);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    void Show();

    std::unique_ptr<Ui::Form> Window;
    std::unique_ptr<Ui::Panel> Panel1;
    std::unique_ptr<Ui::Label> Ltitre;
    std::unique_ptr<Ui::Label> Lcours;
    std::unique_ptr<Ui::ProgressBar> Progress;
    std::unique_ptr<Ui::SpeedButton> Lancer;
    std::unique_ptr<Ui::SpeedButton> Quitter;
    std::unique_ptr<Ui::SpeedButton> Site;
    std::unique_ptr<Ui::SpeedButton> Mail;
    std::unique_ptr<Ui::Timer> Timer1;
    std::unique_ptr<Ui::Image> Image1;

    void FormCreate();
    void QuitterClick();
    void SiteClick();
    void MailClick();
    void LancerClick();
    void FormPaint();
    void Timer1Timer();

    // The user's temporary folder, ending in a backslash; empty when the system reports
    // none or it does not fit in 1,024 bytes.
    std::string GetTempFolder();

    // How the command line asked for the run, and what the run came to.
    bool Quiet = false;      // no message box: their texts go to the log
    bool CloseAtEnd = false; // the sequence's end ends the program
    InstallLog Log;
    int ExitCode = ExitCodes::Success;

  private:
    void InstallSequence(const char*& failedText);

    bool SequenceRunning = false; // Timer1Timer is on the stack
};
