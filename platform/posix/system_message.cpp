// The host has no messages for Windows' error codes: the callers fall back on the code.
#include "platform/errors.h"

namespace Platform {

std::string SystemMessage(uint32_t) {
    return {};
}

} // namespace Platform
