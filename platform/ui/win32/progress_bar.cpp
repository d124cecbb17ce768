// The progress bar: the common controls' own, with its range and position.
#include "platform/ui/win32/controls.h"
#include "platform/ui/win32/dpi.h"
#include <commctrl.h>

namespace Ui::Win32 {

// Wraps the system's progress control, which paints itself and is driven by messages. It is
// created without a size, and KeepLayout gets the address of Layout, so the destructor calls
// ForgetLayout before Layout goes.
Win32ProgressBar::Win32ProgressBar(HWND parent, const ProgressBarModel& model)
    : Layout(model.Bounds),
      Window(::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0,
                               0, 0, 0, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr)) {
    ::SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    KeepLayout(Window, &Layout);
    ::SendMessageW(Window, PBM_SETRANGE32, WPARAM(model.Minimum), LPARAM(model.Maximum));
    // Sent after the range, because the control clamps to the range in force: 150 would become 100
    // under the default 0 to 100.
    SetPosition(model.Position);
}

Win32ProgressBar::~Win32ProgressBar() {
    // The window is already gone if its parent was destroyed first.
    if (!::IsWindow(Window)) return;
    ForgetLayout(Window);
    ::DestroyWindow(Window);
}

void Win32ProgressBar::SetPosition(int position) {
    ::SendMessageW(Window, PBM_SETPOS, WPARAM(position), 0);
}

void Win32ProgressBar::Repaint() {
    ::InvalidateRect(Window, nullptr, TRUE);
    ::UpdateWindow(Window);
}

} // namespace Ui::Win32
