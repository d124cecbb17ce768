// The program's entry: the application object (which opens COM for the user-interface
// thread and closes it at the end), the one installer window, and the message loop until a
// button tells the application to terminate. No command line, no result code of its own.
// A second start while an installer runs shows the running one's window and ends quietly.
#include <windows.h>

#include "installer/Unit1.h"
#include "platform/ui/win32/single_instance.h"
#include "platform/ui/win32/toolkit.h"
#include "platform/win32/dll_search.h"

namespace {
constexpr const wchar_t* InstanceName = L"Local\\Tirvo.Vardeline.Installation";
constexpr DWORD RunningFormWaitMs = 5000;
} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Platform::LoadDllsFromSystemFolderOnly();
    const Ui::Win32::SingleInstance instance(InstanceName);
    if (!instance.IsFirst()) {
        Ui::Win32::ShowRunningForm(RunningFormWaitMs);
        return 0;
    }
    Ui::Win32::Application application;
    Ui::Win32::Win32Toolkit toolkit;
    TForm1 Form1(toolkit);
    Form1.Show();
    application.Run();
    return 0;
}
