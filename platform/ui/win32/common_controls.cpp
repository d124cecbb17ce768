// The common controls from the system folder (SystemLibrary), whatever the process's default
// search, and InitCommonControlsEx found by name. The library stays loaded until the process
// ends: the progress bar's window class lives in it.
#include "platform/ui/win32/common_controls.h"
#include "platform/win32/system_library.h"
#include <windows.h>

#include <commctrl.h>

namespace Ui::Win32 {

void LoadCommonControls() {
    Platform::SystemLibrary controls(L"comctl32.dll");
    const auto initCommonControlsEx =
        controls.Find<decltype(::InitCommonControlsEx)>("InitCommonControlsEx");
    if (initCommonControlsEx == nullptr) return;
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS};
    initCommonControlsEx(&classes);
    controls.KeepLoaded();
}

} // namespace Ui::Win32
