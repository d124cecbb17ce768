// The temporary folder, through kernel32's GetTempPathW, handed on in UTF-8.
#include "platform/tempfolder.h"
#include <windows.h>

#include "platform/win32/wide.h"

namespace Platform {

uint32_t TempFolderPath(char* buffer, uint32_t size) {
    wchar_t wide[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, wide);
    if (length == 0 || length > MAX_PATH) return 0;
    const std::string folder = Utf8(wide, int(length));
    if (folder.empty()) return 0;
    if (folder.size() >= size) return uint32_t(folder.size() + 1);
    folder.copy(buffer, folder.size());
    buffer[folder.size()] = '\0';
    return uint32_t(folder.size());
}

} // namespace Platform
