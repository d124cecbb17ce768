// The shell's "open" verb. The installer runs elevated; what it opens for the user (the quiz
// program, the browser, the mail program) is started by the desktop's shell, as the user,
// and through shell32's ShellExecuteW in this process only where that shell does not offer
// it.
#include "platform/shell.h"
#include "platform/win32/desktop_shell.h"
#include "platform/win32/wide.h"
#include <windows.h>

#include <shellapi.h>

namespace Platform {

void ShellOpen(WindowHandle owner, const char* file, const char* parameters,
               const char* directory) {
    const std::wstring wideFile = Wide(file);
    const std::wstring wideParameters = Wide(parameters);
    const std::wstring wideDirectory = Wide(directory);
    if (OpenThroughDesktopShell(wideFile.c_str(), wideParameters.c_str(), wideDirectory.c_str()))
        return;
    ::ShellExecuteW(reinterpret_cast<HWND>(owner), L"open", wideFile.c_str(),
                    wideParameters.c_str(), wideDirectory.c_str(), SW_SHOWNORMAL);
}

} // namespace Platform
