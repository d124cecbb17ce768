// The load configuration directory of each Windows executable we link, for one field:
// DependentLoadFlags, the search that Windows (10 version 1607 on) makes for the executable's
// static imports, here the system folder only. Those imports are all KnownDLLs, which Windows
// takes from there anyway; the flag keeps a later one that is not from being looked for
// beside the program.
// GNU ld 2.40 links the structure but leaves the header's directory entry empty:
// tools/set_load_config.py points it here after the link (tools/load_config.cmake).
// The structure ends after the security cookie (none), before the safe exception handler
// table and the guard fields, which this program does not describe. On x86 that is 64 bytes,
// the size that every x86 loader takes.
#include <windows.h>

#include <cstddef>

namespace {

// Microsoft's layout names the word after CSDVersion DependentLoadFlags; the toolchain's
// header still calls it Reserved1.
static_assert(offsetof(IMAGE_LOAD_CONFIG_DIRECTORY, Reserved1) == (sizeof(void*) == 8 ? 78 : 54));
static_assert(offsetof(IMAGE_LOAD_CONFIG_DIRECTORY, SEHandlerTable) ==
              (sizeof(void*) == 8 ? 96 : 64));

constexpr IMAGE_LOAD_CONFIG_DIRECTORY SystemFolderImports() {
    IMAGE_LOAD_CONFIG_DIRECTORY config{};
    config.Size = offsetof(IMAGE_LOAD_CONFIG_DIRECTORY, SEHandlerTable);
    config.Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32;
    return config;
}

} // namespace

// The name the linker looks for (with the compiler's leading underscore on x86).
extern "C" constinit const IMAGE_LOAD_CONFIG_DIRECTORY _load_config_used = SystemFolderImports();
