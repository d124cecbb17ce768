// The platform's raised errors: input/output errors carrying a system error code, with the
// texts that the error box shows. Out-of-memory is std::bad_alloc.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Platform {

constexpr uint32_t ErrorDiskFull = 101; // also a write that stored fewer bytes than asked

// The text the error box shows for an I/O error code, without the final full stop.
std::string IoErrorText(uint32_t code);

class IoError : public std::runtime_error {
  public:
    explicit IoError(uint32_t code) : std::runtime_error(IoErrorText(code)), Code(code) {}
    uint32_t Code;
};

} // namespace Platform
