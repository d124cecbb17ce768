// Starts as the installer does (the process's DLL search set first, then the application
// object, which loads the common controls) and tells whether the progress bar's window class
// is registered: exit code 0 when it is. Run beside a planted comctl32.dll, which must not be
// the one loaded.
#include "platform/ui/win32/toolkit.h"
#include "platform/win32/dll_search.h"
#include <windows.h>

#include <commctrl.h>
#include <cstdio>

int main() {
    Platform::LoadDllsFromSystemFolderOnly();
    const Ui::Win32::Application application;
    WNDCLASSEXW progressBar{};
    progressBar.cbSize = sizeof progressBar;
    const bool registered = ::GetClassInfoExW(nullptr, PROGRESS_CLASSW, &progressBar);
    std::printf("the progress bar's class is %s\n", registered ? "registered" : "missing");
    return registered ? 0 : 1;
}
