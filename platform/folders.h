// Folders and attributes; results are Windows system error codes (0 on success).
#pragma once
#include <cstdint>

namespace Platform {

constexpr uint32_t AttributeFolder = 0x10;
// A link, junction or other reparse point; the program follows none where it writes.
constexpr uint32_t AttributeReparsePoint = 0x400;

uint32_t CreateFolder(const char* path);     // one level, default security
uint32_t RemoveFolder(const char* path);     // one empty folder
uint32_t SetCurrentFolder(const char* path); // process-wide
// attributes receives the file-attribute bits when the result is 0.
uint32_t GetAttributes(const char* path, uint32_t& attributes);
uint32_t SetAttributes(const char* path, uint32_t attributes);

// The bytes that the process may still write on the volume that holds folder.
uint32_t FreeSpace(const char* folder, uint64_t& bytes);

// A path of the machine the program runs on, in the engine's form: a UTF-8 text with
// backslash separators that begins with a drive letter.
bool ToEnginePath(const char* nativePath, char* out, uint32_t outSize);

} // namespace Platform
