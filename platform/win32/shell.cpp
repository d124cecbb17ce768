// The shell's "open" verb. Started by Explorer's own shell (desktop_shell.h), a program runs
// as the signed-in user whatever this process's rights. shell32's ShellExecuteW in this
// process is used only when the process is not elevated, where it starts nothing with more
// rights than the user has.
#include "platform/shell.h"
#include "platform/win32/desktop_shell.h"
#include "platform/win32/wide.h"
#include <windows.h>

#include <shellapi.h>

namespace Platform {

namespace {

bool ProcessIsElevated() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return true;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const BOOL known =
        ::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    ::CloseHandle(token);
    return !known || elevation.TokenIsElevated != 0;
}

} // namespace

bool ShellOpen(WindowHandle owner, const char* file, const char* parameters,
               const char* directory) {
    const std::wstring wideFile = Wide(file);
    const std::wstring wideParameters = Wide(parameters);
    const std::wstring wideDirectory = Wide(directory);
    if (OpenThroughDesktopShell(wideFile.c_str(), wideParameters.c_str(), wideDirectory.c_str()))
        return true;
    if (ProcessIsElevated()) return false;
    ::ShellExecuteW(reinterpret_cast<HWND>(owner), L"open", wideFile.c_str(),
                    wideParameters.c_str(), wideDirectory.c_str(), SW_SHOWNORMAL);
    return true;
}

} // namespace Platform
