// The executable's own module and resources, through kernel32's W forms.
#include "platform/resources.h"
#include <windows.h>

#include "platform/win32/wide.h"

#include "platform/application.h"

namespace Platform {

ModuleHandle ProgramModule() {
    return reinterpret_cast<ModuleHandle>(
        ::GetModuleHandleW(Wide(ProgramFileName().c_str()).c_str()));
}

ResourceBytes FindResourceBytes(ModuleHandle module, const char* type, uint16_t id) {
    const auto instance = reinterpret_cast<HMODULE>(module);
    // A missing resource must give no bytes rather than reach LoadResource with nothing.
    HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(id), Wide(type).c_str());
    if (found == nullptr) return {};
    HGLOBAL loaded = ::LoadResource(instance, found);
    if (loaded == nullptr) return {};
    return {::LockResource(loaded), uint32_t(::SizeofResource(instance, found))};
}

} // namespace Platform
