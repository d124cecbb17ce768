// Folders and attributes on Windows, through the W forms.
#include "platform/folders.h"
#include <windows.h>

#include "platform/win32/wide.h"

namespace Platform {

uint32_t CreateFolder(const char* path) {
    return CreateDirectoryW(Wide(path).c_str(), nullptr) ? 0 : GetLastError();
}

uint32_t RemoveFolder(const char* path) {
    return RemoveDirectoryW(Wide(path).c_str()) ? 0 : GetLastError();
}

uint32_t FreeSpace(const char* folder, uint64_t& bytes) {
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(Wide(folder).c_str(), &available, nullptr, nullptr))
        return GetLastError();
    bytes = available.QuadPart;
    return 0;
}

uint32_t SetCurrentFolder(const char* path) {
    return SetCurrentDirectoryW(Wide(path).c_str()) ? 0 : GetLastError();
}

uint32_t GetAttributes(const char* path, uint32_t& attributes) {
    const DWORD found = GetFileAttributesW(Wide(path).c_str());
    if (found == INVALID_FILE_ATTRIBUTES) return GetLastError();
    attributes = found;
    return 0;
}

uint32_t SetAttributes(const char* path, uint32_t attributes) {
    return SetFileAttributesW(Wide(path).c_str(), attributes) ? 0 : GetLastError();
}

// Windows' own limit decides whether the full path is one the engine takes.
bool ToEnginePath(const char* nativePath, char* out, uint32_t outSize) {
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(Wide(nativePath).c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return false;
    const std::string path = Utf8(full, int(length));
    if (path.empty() || path.size() >= outSize) return false;
    path.copy(out, path.size());
    out[path.size()] = '\0';
    return true;
}

} // namespace Platform
