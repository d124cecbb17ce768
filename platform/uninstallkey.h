// The program's entry in Apps & features: a key below
// HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall, named by the program, that holds
// the values Windows lists it by. A 32-bit program on 64-bit Windows writes the 32-bit view of
// the registry (below WOW6432Node), which Apps & features reads too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// Below HKEY_LOCAL_MACHINE, the key that holds the programs' keys.
constexpr const char* UninstallRoot = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A value of the key: a text (REG_SZ) or, when IsNumber, a 32-bit number (REG_DWORD).
struct UninstallValue {
    const char* Name;
    std::string Text;
    uint32_t Number = 0;
    bool IsNumber = false;
};

// Creates the key, or opens the existing one, and writes every value; the system's error code
// of the first failure, else 0. Values the key holds already and that are not given stay.
uint32_t WriteUninstallKey(const std::string& keyName, const std::vector<UninstallValue>& values);

// Deletes the key and its values; 0 also when there was no such key.
uint32_t DeleteUninstallKey(const std::string& keyName);

} // namespace Platform
