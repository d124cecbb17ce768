// The product's side of the host platform's seam: nothing is injected, no message or key
// comes, and only the drive Z: (the root, as under Wine) is known.
#include "platform/posix/seam.h"

namespace Platform::Posix::Seam {

uint32_t ReadFault(uint32_t&) {
    return 0;
}

uint32_t WriteFault(uint32_t&) {
    return 0;
}

uint32_t DeleteFault(const char*) {
    return 0;
}

uint32_t MoveFault(const char*, const char*) {
    return 0;
}

std::optional<uint64_t> FreeSpace(const char*) {
    return std::nullopt;
}

std::optional<uint32_t> Tick() {
    return std::nullopt;
}

void Pump() {}

bool KeyDown(int16_t) {
    return false;
}

void Progress(uint16_t, int16_t, uint16_t*) {}

std::optional<std::string> MappedDrive(char) {
    return std::nullopt;
}

} // namespace Platform::Posix::Seam
