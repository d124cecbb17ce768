// The few registry calls under TRegIniFile, one implementation per platform: Windows calls
// advapi32, the host keeps an in-memory store (platform/posix/shell_fakes.h). A key is a
// native handle; 0 stands for no key, and every call accepts it and fails.
#pragma once
#include <cstdint>
#include <string>

namespace Platform::RegistryNative {

// The registry's type numbers of the two text types.
constexpr uint32_t TypeString = 1;
constexpr uint32_t TypeExpandString = 2;

// Opens HKEY_CURRENT_USER\path with full access, creating it when missing; 0 on failure.
intptr_t CreateUserKey(const char* path);
// Opens an existing sub-key with full access, never creating it; 0 on failure.
intptr_t OpenSubKey(intptr_t key, const char* name);
void CloseKey(intptr_t key);

// Whether the value exists; type and size receive its type and byte count.
bool QueryValueInfo(intptr_t key, const char* name, uint32_t& type, uint32_t& size);
// Reads the value into data, whose size is the room offered in bytes: a text value as UTF-8
// (cut at its first zero), any other as its bytes. False when the read fails.
bool QueryValueData(intptr_t key, const char* name, uint32_t& type, std::string& data);

} // namespace Platform::RegistryNative
