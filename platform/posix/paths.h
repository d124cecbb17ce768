// How the host platform reads the engine's paths: "X:" resolves to the folder that the seam
// maps drive X to (Z: is the root, as under Wine, unless a test maps it), and every backslash
// is a separator. errno values become the Windows system error codes the engine tests.
#pragma once
#include "platform/files.h"
#include <cstdint>
#include <optional>
#include <string>

namespace Platform::Posix {

// The drive letter in upper case, as drives are mapped.
char DriveKey(char letter);

// The host path of an engine path; none for a drive that is not mapped.
std::optional<std::string> HostPath(const char* path);

// The Windows error code for errno after an operation on path.
uint32_t ErrorFromErrno(int error, const std::string& hostPath);

using Platform::ErrorPathNotFound;

} // namespace Platform::Posix
