// The single-instance mark and the showing of the running installer's window.
#include "platform/ui/win32/single_instance.h"
#include "platform/ui/win32/controls.h"

namespace Ui::Win32 {

SingleInstance::SingleInstance(const wchar_t* name)
    : Mark(::CreateMutexW(nullptr, FALSE, name)),
      First(Mark != nullptr && ::GetLastError() != ERROR_ALREADY_EXISTS) {}

SingleInstance::~SingleInstance() {
    if (Mark != nullptr) ::CloseHandle(Mark);
}

bool ShowRunningForm(DWORD waitMs) {
    constexpr DWORD PollMs = 50;
    const DWORD start = ::GetTickCount();
    HWND form;
    while ((form = ::FindWindowW(FormClassName, nullptr)) == nullptr) {
        if (::GetTickCount() - start >= waitMs) return false;
        ::Sleep(PollMs);
    }
    if (::IsIconic(form)) ::ShowWindow(form, SW_RESTORE);
    // A process the user just started may hand the foreground to another one.
    ::SetForegroundWindow(form);
    return true;
}

} // namespace Ui::Win32
