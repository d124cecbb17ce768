// The shell's "open" verb, as the installer's buttons use it. The installer runs elevated:
// what it opens for the user (the quiz program, the browser, the mail program) must run as
// the user, never with the installer's rights, where the user's registry and PATH would choose
// what an administrator runs.
#pragma once
#include <cstdint>

namespace Platform {

using WindowHandle = intptr_t;

// Asks the shell to open file, shown normally, as the signed-in user: through the desktop's
// own shell, or through this process's shell when it runs without elevation. owner owns any
// message the shell shows. False when neither can be done: nothing was started then.
bool ShellOpen(WindowHandle owner, const char* file, const char* parameters, const char* directory);

} // namespace Platform
