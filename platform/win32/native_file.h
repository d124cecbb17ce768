// A Platform::File and the kernel handle it holds, for the Win32 sources that open files.
#pragma once
#include "platform/files.h"
#include <windows.h>

namespace Platform {

inline HANDLE Native(const File& file) {
    return reinterpret_cast<HANDLE>(file.Handle);
}

// Keeps a handle that CreateFileW returned in file; the system's error code when it failed.
inline uint32_t Opened(HANDLE handle, File& file) {
    if (handle == INVALID_HANDLE_VALUE) return ::GetLastError();
    file.Handle = reinterpret_cast<intptr_t>(handle);
    return 0;
}

} // namespace Platform
