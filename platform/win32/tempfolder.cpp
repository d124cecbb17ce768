// The temporary folder, through kernelbase's GetTempPathW, handed on in UTF-8. A TMP or TEMP
// that is not a full path is handed on as written, with a final backslash: the system would
// resolve it against the current folder, where the elevated installer never writes, and the
// caller refuses it as it stands.
#include "platform/tempfolder.h"
#include <windows.h>

#include "platform/win32/wide.h"

namespace Platform {

namespace {

bool IsFullPath(const wchar_t* path) {
    return (path[0] != L'\0' && path[1] == L':' && path[2] == L'\\') ||
           (path[0] == L'\\' && path[1] == L'\\');
}

} // namespace

uint32_t TempFolderPath(char* buffer, uint32_t size) {
    wchar_t folder[MAX_PATH + 2];
    DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return 0;
    // The first of TMP and TEMP that is set is the one the system took.
    wchar_t variable[MAX_PATH + 1];
    DWORD given = ::GetEnvironmentVariableW(L"TMP", variable, MAX_PATH + 1);
    if (given == 0) given = ::GetEnvironmentVariableW(L"TEMP", variable, MAX_PATH + 1);
    if (given > 0 && given < MAX_PATH && !IsFullPath(variable)) {
        ::CopyMemory(folder, variable, given * sizeof(wchar_t));
        length = given;
        if (folder[length - 1] != L'\\') folder[length++] = L'\\';
    }
    const std::string text = Utf8(folder, int(length));
    if (text.empty()) return 0;
    if (text.size() >= size) return uint32_t(text.size() + 1);
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    return uint32_t(text.size());
}

} // namespace Platform
