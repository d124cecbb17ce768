// The platform's raised errors: input/output errors carrying a system error code, with the
// texts that the error box shows. Out-of-memory is std::bad_alloc.
#pragma once
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace Platform {

// The base of the raised errors: the text the error box shows. Its own class rather than
// std::runtime_error, whose reference-counted text drags a second string implementation
// into the release executable.
class Error : public std::exception {
  public:
    explicit Error(std::string text) : Text(std::move(text)) {}
    const char* what() const noexcept override { return Text.c_str(); }

  private:
    std::string Text;
};

constexpr uint32_t ErrorDiskFull = 101; // also a write that stored fewer bytes than asked
// ERROR_DIRECTORY_NOT_SUPPORTED: a file was to take the place of a folder.
constexpr uint32_t ErrorFolderInPlace = 336;

// The system's own text for an error code or HRESULT, in the user's language, without its
// final full stop; empty when the system has none.
std::string SystemMessage(uint32_t code);

// The text the error box shows for an I/O error code, without the final full stop: the
// platform's own texts for the usual codes, else the system's message, else the bare code.
std::string IoErrorText(uint32_t code);

class IoError : public Error {
  public:
    explicit IoError(uint32_t code) : Error(IoErrorText(code)), Code(code) {}
    // Names the file or folder that the failed operation was made on.
    IoError(uint32_t code, const std::string& path)
        : Error(path + "\u00A0: " + IoErrorText(code)), Code(code) {}
    uint32_t Code;
};

// A COM call that failed; Code is its HRESULT, the text the system's message for it.
class OleError : public Error {
  public:
    OleError(uint32_t code, const std::string& text) : Error(text), Code(code) {}
    uint32_t Code;
};

// A COM object that lacks an interface asked of it.
class InterfaceCastError : public Error {
  public:
    InterfaceCastError() : Error("Interface non supportée") {}
};

// A registry value that cannot be read as the caller asked.
class RegistryError : public Error {
  public:
    using Error::Error;
};

} // namespace Platform
