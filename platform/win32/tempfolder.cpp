// The temporary folder, through kernelbase's GetTempPathW, handed on in UTF-8. A TMP or TEMP
// that is not a full path is handed on as written, with a final backslash: the system would
// resolve it against the current folder, where the elevated installer never writes, and the
// caller refuses it as it stands.
#include "platform/tempfolder.h"
#include <windows.h>

#include "platform/win32/wide.h"

namespace Platform {

namespace {

// The value of the first of TMP and TEMP that is set, which GetTempPathW takes first.
std::wstring TempVariable() {
    for (const wchar_t* name : {L"TMP", L"TEMP"}) {
        wchar_t value[MAX_PATH + 1];
        const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH + 1);
        if (length > MAX_PATH) return {}; // the system's own answer stands
        if (length > 0) return std::wstring(value, length);
    }
    return {};
}

bool IsFullPath(const std::wstring& path) {
    return (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') || path.starts_with(L"\\\\");
}

} // namespace

uint32_t TempFolderPath(char* buffer, uint32_t size) {
    wchar_t wide[MAX_PATH + 1];
    DWORD length = ::GetTempPathW(MAX_PATH + 1, wide);
    if (length == 0 || length > MAX_PATH) return 0;
    std::wstring folder(wide, length);
    if (const std::wstring variable = TempVariable(); !variable.empty() && !IsFullPath(variable))
        folder = variable.ends_with(L'\\') ? variable : variable + L'\\';
    const std::string text = Utf8(folder.c_str(), int(folder.size()));
    if (text.empty()) return 0;
    if (text.size() >= size) return uint32_t(text.size() + 1);
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    return uint32_t(text.size());
}

} // namespace Platform
