// Folders and attributes on Windows.
#include "platform/folders.h"
#include <windows.h>

namespace Platform {

uint32_t CreateFolder(const char* path) {
    return CreateDirectoryA(path, nullptr) ? 0 : GetLastError();
}

uint32_t SetCurrentFolder(const char* path) {
    return SetCurrentDirectoryA(path) ? 0 : GetLastError();
}

uint32_t GetAttributes(const char* path, uint32_t& attributes) {
    const DWORD found = GetFileAttributesA(path);
    if (found == INVALID_FILE_ATTRIBUTES) return GetLastError();
    attributes = found;
    return 0;
}

uint32_t SetAttributes(const char* path, uint32_t attributes) {
    return SetFileAttributesA(path, attributes) ? 0 : GetLastError();
}

bool ToEnginePath(const char* nativePath, char* out, uint32_t outSize) {
    const DWORD length = GetFullPathNameA(nativePath, outSize, out, nullptr);
    return length > 0 && length < outSize;
}

} // namespace Platform
