// The program's entry: the command line read first, then the application object (which opens
// COM for the user-interface thread and closes it at the end), the one installer window, and
// the message loop until a button, or the end of a silent run, tells the application to
// terminate. The exit code is the run's (ExitCodes.h).
// One installer runs at a time on the machine: a second start brings the running one's
// window to the front when it is this same program, says that another installation is
// running otherwise, and ends with ERROR_INSTALL_ALREADY_RUNNING, the code that deployment
// tools know from Windows Installer; in a silent mode it ends with it at once.
// /VERYSILENT runs the install sequence itself, the window never shown; /UNINSTALL makes no
// window at all.
#include <windows.h>

#include "installer/CommandLine.h"
#include "installer/ExitCodes.h"
#include "installer/Uninstaller.h"
#include "installer/Unit1.h"
#include "installer/Usage.h"
#include "platform/application.h"
#include "platform/console.h"
#include "platform/ui/win32/single_instance.h"
#include "platform/ui/win32/toolkit.h"
#include "platform/win32/dll_search.h"

namespace {
// Global: the lock holds across the sessions of the machine, and only administrators and
// services may make objects there, so an unelevated process cannot squat it.
constexpr const wchar_t* InstanceName = L"Global\\Tirvo.Vardeline.Installation";
constexpr DWORD RunningFormWaitMs = 5000;

CommandLine ReadCommandLine() {
    std::vector<std::string> arguments = Platform::ProgramArguments(0, nullptr);
    if (!arguments.empty()) arguments.erase(arguments.begin());
    return ParseCommandLine(arguments);
}

// A log that cannot be made is said in a box, outside the silent modes; the run goes on.
void OpenLog(InstallLog& log, const CommandLine& line) {
    if (line.LogPath.empty()) return;
    const uint32_t error = log.Open(line.LogPath);
    if (error != 0 && !line.Quiet())
        Platform::ShowErrorBox(Platform::ApplicationTitle(),
                               "Le journal «\u00A0" + line.LogPath +
                                   "\u00A0» n’a pas pu être créé (erreur " + std::to_string(error) +
                                   ").");
}
} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Platform::LoadDllsFromSystemFolderOnly();
    const CommandLine line = ReadCommandLine();
    if (line.Help || !line.Rejected.empty()) {
        InstallLog log;
        OpenLog(log, line);
        return ShowUsage(line, log);
    }
    const Ui::Win32::SingleInstance instance(InstanceName);
    if (!instance.IsFirst()) {
        if (line.Quiet()) return ExitCodes::AlreadyRunning;
        if (!Ui::Win32::ShowRunningForm(RunningFormWaitMs))
            Platform::ShowInformationBox(Platform::ApplicationTitle(),
                                         "Une autre installation est en cours.");
        return ExitCodes::AlreadyRunning;
    }
    if (line.Uninstall) {
        InstallLog log;
        OpenLog(log, line);
        return RunUninstall(line.Quiet(), log);
    }
    Ui::Win32::Application application;
    Ui::Win32::Win32Toolkit toolkit;
    TForm1 Form1(toolkit);
    OpenLog(Form1.Log, line);
    Form1.Quiet = line.Quiet();
    if (line.Shown == Visibility::VerySilent) {
        Form1.Timer1Timer();
        return Form1.ExitCode;
    }
    Form1.CloseAtEnd = line.Quiet();
    Form1.Show();
    application.Run();
    return Form1.ExitCode;
}
