// The uninstall that /UNINSTALL starts: it removes what the record says the install put on the
// machine, as it was installed, and keeps what the user changed or added.
#pragma once
#include "installer/InstallLog.h"

// Asks for confirmation unless quiet, removes, tells the end unless quiet, and returns the
// exit code: 0 when everything recorded was removed (kept files of the user's included),
// ExitCodes::RestartNeeded when files in use go at the next restart, Cancelled, Impossible
// when the record cannot be read, NotRegistered when the key stays.
int RunUninstall(bool quiet, InstallLog& log);
