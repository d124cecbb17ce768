// The program's entry: the application object (which opens COM for the user-interface
// thread and closes it at the end), the one installer window, and the message loop until a
// button tells the application to terminate. No command line.
// One installer runs at a time on the machine: a second start brings the running one's
// window to the front when it is this same program, says that another installation is
// running otherwise, and ends with ERROR_INSTALL_ALREADY_RUNNING, the code that deployment
// tools know from Windows Installer.
#include <windows.h>

#include "installer/Unit1.h"
#include "platform/application.h"
#include "platform/ui/win32/single_instance.h"
#include "platform/ui/win32/toolkit.h"
#include "platform/win32/dll_search.h"

namespace {
// Global: the lock holds across the sessions of the machine, and only administrators and
// services may make objects there, so an unelevated process cannot squat it.
constexpr const wchar_t* InstanceName = L"Global\\Tirvo.Vardeline.Installation";
constexpr DWORD RunningFormWaitMs = 5000;
constexpr int AnotherInstallationRunning = ERROR_INSTALL_ALREADY_RUNNING;
} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Platform::LoadDllsFromSystemFolderOnly();
    const Ui::Win32::SingleInstance instance(InstanceName);
    if (!instance.IsFirst()) {
        if (!Ui::Win32::ShowRunningForm(RunningFormWaitMs))
            Platform::ShowInformationBox(Platform::ApplicationTitle(),
                                         "Une autre installation est en cours.");
        return AnotherInstallationRunning;
    }
    Ui::Win32::Application application;
    Ui::Win32::Win32Toolkit toolkit;
    TForm1 Form1(toolkit);
    Form1.Show();
    application.Run();
    return 0;
}
