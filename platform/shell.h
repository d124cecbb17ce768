// The shell's "open" verb, as the installer's buttons use it.
#pragma once
#include <cstdint>

namespace Platform {

using WindowHandle = intptr_t;

// Asks the shell to open file, shown normally; owner owns any message the shell shows.
// The outcome is not reported: the callers go on whatever the shell did.
void ShellOpen(WindowHandle owner, const char* file, const char* parameters, const char* directory);

} // namespace Platform
