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

// A COM call that failed; Code is its HRESULT, the text the system's message for it.
class OleError : public std::runtime_error {
  public:
    OleError(uint32_t code, const std::string& text) : std::runtime_error(text), Code(code) {}
    uint32_t Code;
};

// A COM object that lacks an interface asked of it.
class InterfaceCastError : public std::runtime_error {
  public:
    InterfaceCastError() : std::runtime_error("Interface non supportée") {}
};

// A registry value that cannot be read as the caller asked.
class RegistryError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace Platform
