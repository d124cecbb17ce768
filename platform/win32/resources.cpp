// The executable's own module and resources, through kernel32.
#include "platform/resources.h"
#include <windows.h>

#include "platform/application.h"

namespace Platform {

ModuleHandle ProgramModule() {
    return reinterpret_cast<ModuleHandle>(::GetModuleHandleA(ProgramFileName().c_str()));
}

ResourceBytes FindResourceBytes(ModuleHandle module, const char* type, uint16_t id) {
    const auto instance = reinterpret_cast<HMODULE>(module);
    // A missing resource must give no bytes rather than reach LoadResource with nothing.
    HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(id), type);
    if (found == nullptr) return {};
    HGLOBAL loaded = ::LoadResource(instance, found);
    if (loaded == nullptr) return {};
    return {::LockResource(loaded), uint32_t(::SizeofResource(instance, found))};
}

} // namespace Platform
