// The registry calls under TRegIniFile on Windows (advapi32, W forms: key and value names go
// in as UTF-16, and text values come back from UTF-16 as UTF-8). A key handle travels as intptr_t;
// 0 is no key, and the calls fail on it as they do on any invalid handle.
#include "platform/registry_native.h"
#include <algorithm>
#include <windows.h>

#include "platform/win32/wide.h"

namespace Platform::RegistryNative {

namespace {

HKEY Native(intptr_t key) {
    return reinterpret_cast<HKEY>(key);
}

} // namespace

intptr_t CreateUserKey(const char* path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 0;
    return reinterpret_cast<intptr_t>(key);
}

intptr_t OpenSubKey(intptr_t key, const char* name) {
    HKEY sub = nullptr;
    if (key == 0 ||
        RegOpenKeyExW(Native(key), Wide(name).c_str(), 0, KEY_ALL_ACCESS, &sub) != ERROR_SUCCESS)
        return 0;
    return reinterpret_cast<intptr_t>(sub);
}

void CloseKey(intptr_t key) {
    RegCloseKey(Native(key));
}

bool QueryValueInfo(intptr_t key, const char* name, uint32_t& type, uint32_t& size) {
    DWORD foundType = 0;
    DWORD foundSize = 0;
    if (RegQueryValueExW(Native(key), Wide(name).c_str(), nullptr, &foundType, nullptr,
                         &foundSize) != ERROR_SUCCESS)
        return false;
    type = foundType;
    size = foundSize;
    return true;
}

bool QueryValueData(intptr_t key, const char* name, uint32_t& type, std::string& data) {
    DWORD foundType = 0;
    DWORD size = static_cast<DWORD>(data.size());
    std::wstring stored(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(Native(key), Wide(name).c_str(), nullptr, &foundType,
                         reinterpret_cast<BYTE*>(stored.data()), &size) != ERROR_SUCCESS)
        return false;
    type = foundType;
    if (type == TypeString || type == TypeExpandString) {
        // Cut at the first zero unit here: the UTF-8 keeps no zero byte to cut at later.
        const size_t units = std::min<size_t>(size / sizeof(wchar_t), stored.find(L'\0'));
        data = Utf8(stored.c_str(), int(units));
    } else {
        data.assign(reinterpret_cast<const char*>(stored.data()), size);
    }
    return true;
}

} // namespace Platform::RegistryNative
