// The shell's "open" verb, through shell32's ShellExecuteA.
#include "platform/shell.h"
#include <windows.h>

#include <shellapi.h>

namespace Platform {

void ShellOpen(WindowHandle owner, const char* file, const char* parameters,
               const char* directory) {
    ::ShellExecuteA(reinterpret_cast<HWND>(owner), "open", file, parameters, directory,
                    SW_SHOWNORMAL);
}

} // namespace Platform
