// The common controls, whose progress bar the installer shows, loaded at run time from the
// system folder. Comctl32 is not among the DLLs that Windows always takes from there (the
// KnownDLLs): as a static import it was looked for beside the program first, where an
// unelevated program may have put its own.
#pragma once

namespace Ui::Win32 {

// Loads the system's comctl32 (the classic one: the manifest asks for no other version) and
// registers the progress bar's window class. Should it fail, the progress bar is missing and
// the rest of the window works.
void LoadCommonControls();

} // namespace Ui::Win32
