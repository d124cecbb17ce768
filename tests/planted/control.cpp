// The installer's former way to the common controls, a static import of comctl32: Windows
// looks for the DLL beside the program first, as Wine does with comctl32 "native, builtin".
// Run beside a planted comctl32.dll, it must load that one: the probe's clean run then shows
// the installer's way, not a planted DLL that never loads.
#include <windows.h>

#include <commctrl.h>
#include <cstdio>

int main() {
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS};
    std::printf("InitCommonControlsEx: %d\n", ::InitCommonControlsEx(&classes));
    return 0;
}
