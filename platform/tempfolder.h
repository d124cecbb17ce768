// The user's temporary folder as the system reports it.
#pragma once
#include <cstdint>

namespace Platform {

// Writes the folder, ending in a backslash, and a final zero into buffer and returns its
// length without the zero (a folder given by the environment as a relative path comes as
// written, never resolved against the current folder); returns the size needed, zero included, when buffer is too
// small (and writes nothing), and 0 on failure.
uint32_t TempFolderPath(char* buffer, uint32_t size);

} // namespace Platform
