// The desktop shell's own "open": the program is started by Explorer, as the signed-in user
// runs it, not as this process (which the manifest has the system elevate).
#pragma once

namespace Platform {

// Asks the shell that owns the desktop window to open file with parameters in directory,
// shown normally. False when the shell offers no such object (no Explorer, as under Wine, or
// no COM on the thread) or refuses the call; nothing was started then.
bool OpenThroughDesktopShell(const wchar_t* file, const wchar_t* parameters,
                             const wchar_t* directory);

} // namespace Platform
