// The application object's Windows services: the program's path, the quit message and the
// error box.
#include "platform/application.h"
#include <windows.h>

#include "platform/win32/wide.h"

namespace Platform {

std::string ProgramPath() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return length < MAX_PATH ? Utf8(path, int(length)) : std::string();
}

namespace {
bool Terminated = false; // set once, by TerminateApplication
} // namespace

void TerminateApplication() {
    Terminated = true;
    ::PostQuitMessage(0);
}

bool TerminationRequested() {
    return Terminated;
}

void ShowErrorBox(const std::string& caption, const std::string& text) {
    ::MessageBoxW(::GetActiveWindow(), Wide(text.c_str()).c_str(), Wide(caption.c_str()).c_str(),
                  MB_OK | MB_ICONERROR);
}

void ShowInformationBox(const std::string& caption, const std::string& text) {
    ::MessageBoxW(::GetActiveWindow(), Wide(text.c_str()).c_str(), Wide(caption.c_str()).c_str(),
                  MB_OK | MB_ICONINFORMATION);
}

} // namespace Platform
