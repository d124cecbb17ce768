// A comctl32.dll of another's, as an unelevated program could put it beside the installer:
// loaded into a process, it leaves the file "planted.loaded" in its own folder (a fixed name:
// the module's own takes the case of whoever loaded it). It exports the one function that a
// program importing the common controls statically binds to, so that such a program starts
// with it.
#include <windows.h>

#include <cwchar>

extern "C" __declspec(dllexport) BOOL WINAPI InitCommonControlsEx(const void*) {
    return TRUE;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, void*) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    constexpr wchar_t Marker[] = L"planted.loaded";
    wchar_t path[MAX_PATH + sizeof Marker / sizeof *Marker];
    const DWORD length = ::GetModuleFileNameW(self, path, MAX_PATH);
    wchar_t* const name = std::wcsrchr(path, L'\\');
    if (length == 0 || length >= MAX_PATH || name == nullptr) return TRUE;
    std::wcscpy(name + 1, Marker);
    const HANDLE marker = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE) ::CloseHandle(marker);
    return TRUE;
}
