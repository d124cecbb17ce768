// The registry calls under TRegIniFile on Windows (advapi32, ANSI forms: text values come
// back in the system's code page). A key handle travels as intptr_t; 0 is no key, and the
// calls fail on it as they do on any invalid handle.
#include "platform/registry_native.h"
#include <windows.h>

namespace Platform::RegistryNative {

namespace {

HKEY Native(intptr_t key) {
    return reinterpret_cast<HKEY>(key);
}

} // namespace

intptr_t CreateUserKey(const char* path) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 0;
    return reinterpret_cast<intptr_t>(key);
}

intptr_t OpenSubKey(intptr_t key, const char* name) {
    HKEY sub = nullptr;
    if (key == 0 || RegOpenKeyExA(Native(key), name, 0, KEY_ALL_ACCESS, &sub) != ERROR_SUCCESS)
        return 0;
    return reinterpret_cast<intptr_t>(sub);
}

void CloseKey(intptr_t key) {
    RegCloseKey(Native(key));
}

bool QueryValueInfo(intptr_t key, const char* name, uint32_t& type, uint32_t& size) {
    DWORD foundType = 0;
    DWORD foundSize = 0;
    if (RegQueryValueExA(Native(key), name, nullptr, &foundType, nullptr, &foundSize) !=
        ERROR_SUCCESS)
        return false;
    type = foundType;
    size = foundSize;
    return true;
}

bool QueryValueData(intptr_t key, const char* name, uint32_t& type, std::string& data) {
    DWORD foundType = 0;
    DWORD size = static_cast<DWORD>(data.size());
    if (RegQueryValueExA(Native(key), name, nullptr, &foundType,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
        return false;
    type = foundType;
    data.resize(size);
    return true;
}

} // namespace Platform::RegistryNative
