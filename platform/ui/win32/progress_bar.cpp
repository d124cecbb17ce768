// The progress bar: the common controls' own, with its range and position.
#include "platform/ui/win32/controls.h"
#include <commctrl.h>

namespace Ui::Win32 {

Win32ProgressBar::Win32ProgressBar(HWND parent, const ProgressBarModel& model)
    : Window(::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                               model.Bounds.Left, model.Bounds.Top, model.Bounds.Width,
                               model.Bounds.Height, parent, nullptr, ::GetModuleHandleW(nullptr),
                               nullptr)) {
    ::SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessageW(Window, PBM_SETRANGE32, WPARAM(model.Minimum), LPARAM(model.Maximum));
    SetPosition(model.Position);
}

Win32ProgressBar::~Win32ProgressBar() {
    if (::IsWindow(Window)) ::DestroyWindow(Window);
}

void Win32ProgressBar::SetPosition(int position) {
    ::SendMessageW(Window, PBM_SETPOS, WPARAM(position), 0);
}

void Win32ProgressBar::Repaint() {
    ::InvalidateRect(Window, nullptr, TRUE);
    ::UpdateWindow(Window);
}

} // namespace Ui::Win32
