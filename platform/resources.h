// The running executable's own module and the resources built into it (the payload).
#pragma once
#include <cstdint>

namespace Platform {

using ModuleHandle = intptr_t;

// The bytes of a resource as the module maps them; no data and a size of 0 when missing.
struct ResourceBytes {
    const void* Data = nullptr;
    uint32_t Size = 0;
};

// The loaded module whose name is the file name, without folder, of the program's own path.
ModuleHandle ProgramModule();

ResourceBytes FindResourceBytes(ModuleHandle module, const char* type, uint16_t id);

} // namespace Platform
