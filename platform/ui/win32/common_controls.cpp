// The common controls from the system folder: LoadLibraryExW limited to it, whatever the
// process's default search, and InitCommonControlsEx found by name. The library stays loaded
// until the process ends: the progress bar's window class lives in it.
#include "platform/ui/win32/common_controls.h"
#include <windows.h>

#include <commctrl.h>

namespace Ui::Win32 {

namespace {
using InitCommonControlsExFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
} // namespace

void LoadCommonControls() {
    const HMODULE controls =
        ::LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (controls == nullptr) return;
    const FARPROC found = ::GetProcAddress(controls, "InitCommonControlsEx");
    if (found == nullptr) return;
    const auto initCommonControlsEx =
        reinterpret_cast<InitCommonControlsExFunction>(reinterpret_cast<void (*)()>(found));
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS};
    initCommonControlsEx(&classes);
}

} // namespace Ui::Win32
