// The process's default DLL search, set once through SetDefaultDllDirectories. Kernel32 has it
// from Windows 8 on, and on Windows 7 with update KB2533623 (a static import: without the
// update the program does not start, rather than start with the unsafe search).
#include "platform/win32/dll_search.h"
#include <windows.h>

namespace Platform {

void LoadDllsFromSystemFolderOnly() {
    // Fails only on flags that it does not know; this one it knows wherever it exists.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

} // namespace Platform
