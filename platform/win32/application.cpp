// The application object's Windows services: the program's path, the quit message and the
// error box.
#include "platform/application.h"
#include <windows.h>

namespace Platform {

std::string ProgramPath() {
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : 0);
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
    ::MessageBoxA(::GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

} // namespace Platform
