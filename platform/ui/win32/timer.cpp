// The timer, on a message-only window so that it needs no visible owner. Disabling it kills
// the system timer; a WM_TIMER already taken from the queue while disabled is ignored.
#include "platform/application.h"
#include "platform/ui/win32/controls.h"

namespace Ui::Win32 {

namespace {
const WindowClass TimerClass{L"VardelineTimer", IDC_ARROW};
constexpr UINT_PTR TimerId = 1;
} // namespace

Win32Timer::Win32Timer(const TimerModel& model) : Interval(model.Interval), OnTimer(model.OnTimer) {
    CreateNative(TimerClass, 0, HWND_MESSAGE, {0, 0, 0, 0}, "");
    SetEnabled(model.Enabled);
}

void Win32Timer::SetEnabled(bool enabled) {
    if (enabled == Enabled) return;
    Enabled = enabled;
    if (enabled)
        ::SetTimer(Hwnd(), TimerId, Interval, nullptr);
    else
        ::KillTimer(Hwnd(), TimerId);
}

LRESULT Win32Timer::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER) return NativeWindow::OnMessage(message, wParam, lParam);
    if (Enabled) Platform::RunEventHandler(OnTimer);
    return 0;
}

} // namespace Ui::Win32
