// The single-instance mark and the showing of the running installer's window.
#include "platform/ui/win32/single_instance.h"
#include "platform/ui/win32/controls.h"

#include <string>

namespace Ui::Win32 {

namespace {

// The full path of the process's executable, empty when it cannot be asked.
std::wstring ImagePath(DWORD processId) {
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr) return {};
    wchar_t path[MAX_PATH];
    DWORD length = MAX_PATH;
    const BOOL found = ::QueryFullProcessImageNameW(process, 0, path, &length);
    ::CloseHandle(process);
    return found ? std::wstring(path, length) : std::wstring();
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return !a.empty() && ::CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()),
                                                TRUE) == CSTR_EQUAL;
}

// A form of the installer's class made by a process that runs the same file as this one.
HWND OwnProgramsForm(const std::wstring& ownImage) {
    for (HWND form = ::FindWindowExW(nullptr, nullptr, FormClassName, nullptr); form != nullptr;
         form = ::FindWindowExW(nullptr, form, FormClassName, nullptr)) {
        DWORD processId = 0;
        ::GetWindowThreadProcessId(form, &processId);
        if (processId != ::GetCurrentProcessId() && SamePath(ImagePath(processId), ownImage))
            return form;
    }
    return nullptr;
}

} // namespace

SingleInstance::SingleInstance(const wchar_t* name)
    : Mark(::CreateMutexW(nullptr, FALSE, name)),
      First(Mark != nullptr && ::GetLastError() != ERROR_ALREADY_EXISTS) {}

SingleInstance::~SingleInstance() {
    if (Mark != nullptr) ::CloseHandle(Mark);
}

bool ShowRunningForm(DWORD waitMs) {
    constexpr DWORD PollMs = 50;
    const std::wstring ownImage = ImagePath(::GetCurrentProcessId());
    const DWORD start = ::GetTickCount();
    HWND form;
    while ((form = OwnProgramsForm(ownImage)) == nullptr) {
        if (::GetTickCount() - start >= waitMs) return false;
        ::Sleep(PollMs);
    }
    if (::IsIconic(form)) ::ShowWindow(form, SW_RESTORE);
    // A process the user just started may hand the foreground to another one.
    ::SetForegroundWindow(form);
    return true;
}

} // namespace Ui::Win32
