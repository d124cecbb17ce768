// Where the process looks for a DLL named without a path: the system folder only. The
// installer runs elevated, and the folder it was started from (a downloads folder) is
// writable by any unelevated program of the same user.
#pragma once

namespace Platform {

// Makes every later load by name, the program's own and those that Windows' DLLs make on its
// behalf, search the system folder only: not the program's folder, the current folder or the
// PATH. Called first in each entry, before anything that may load a DLL.
void LoadDllsFromSystemFolderOnly();

} // namespace Platform
