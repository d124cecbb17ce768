// The shell's "open" verb, through shell32's ShellExecuteW.
#include "platform/shell.h"
#include "platform/win32/wide.h"
#include <windows.h>

#include <shellapi.h>

namespace Platform {

void ShellOpen(WindowHandle owner, const char* file, const char* parameters,
               const char* directory) {
    ::ShellExecuteW(reinterpret_cast<HWND>(owner), L"open", Wide(file).c_str(),
                    Wide(parameters).c_str(), Wide(directory).c_str(), SW_SHOWNORMAL);
}

} // namespace Platform
