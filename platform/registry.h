// The registry-backed ini file: a key under HKEY_CURRENT_USER whose sub-keys are the sections
// and whose values are the entries. The key is opened with full access and created when
// missing; a failed open is not reported, the reads then give their defaults. The key is
// closed when the object goes.
#pragma once
#include <cstdint>
#include <string>

namespace Platform {

class TRegIniFile {
  public:
    explicit TRegIniFile(const char* KeyPath);
    ~TRegIniFile();
    TRegIniFile(const TRegIniFile&) = delete;
    TRegIniFile& operator=(const TRegIniFile&) = delete;

    // The text of value Name in sub-key Section, opened for the read without creating it:
    // Default when the sub-key cannot be opened or has no such value; a string or expandable
    // string as stored (cut at its first zero byte, never expanded); "" for a value of size 0.
    // Raises RegistryError for a value of another type or one whose data cannot be read.
    std::string ReadString(const char* Section, const char* Name, const char* Default) const;

  private:
    intptr_t Key; // native key handle, 0 when the open failed
};

} // namespace Platform
