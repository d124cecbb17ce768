// The user's temporary folder as the system reports it.
#pragma once
#include <cstdint>
#include <string>

namespace Platform {

// Writes the folder, ending in a backslash, and a final zero into buffer and returns its
// length without the zero (a folder given by the environment as a relative path comes as
// written, never resolved against the current folder); returns the size needed, zero
// included, when buffer is too small (and writes nothing), and 0 on failure.
uint32_t TempFolderPath(char* buffer, uint32_t size);

// The same as a string; empty when the system reports none or it does not fit in 1,024 bytes.
inline std::string TempFolder() {
    char buffer[1024];
    const uint32_t length = TempFolderPath(buffer, sizeof buffer);
    return length == 0 || length > sizeof buffer ? std::string() : std::string(buffer, length);
}

} // namespace Platform
