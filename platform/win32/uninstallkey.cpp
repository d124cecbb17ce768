// The uninstall key through the registry's W functions. No view flag is given: the system
// puts a 32-bit program's key in the 32-bit view itself.
#include "platform/uninstallkey.h"
#include <windows.h>

#include "platform/win32/wide.h"

namespace Platform {

namespace {

uint32_t SetValue(HKEY key, const UninstallValue& value) {
    const std::wstring name = Wide(value.Name);
    if (value.IsNumber) {
        const DWORD number = value.Number;
        return uint32_t(::RegSetValueExW(key, name.c_str(), 0, REG_DWORD,
                                         reinterpret_cast<const BYTE*>(&number), sizeof number));
    }
    // Only the member that IsNumber selects is read, so a number's Text is ignored.
    const std::wstring text = Wide(value.Text.c_str());
    // The size is in bytes and counts the terminating null, as REG_SZ requires: "abc" gives (3 +
    // 1) * 2 = 8.
    return uint32_t(::RegSetValueExW(key, name.c_str(), 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(text.c_str()),
                                     DWORD((text.size() + 1) * sizeof(wchar_t))));
}

} // namespace

uint32_t WriteUninstallKey(const std::string& keyName, const std::vector<UninstallValue>& values) {
    HKEY key = nullptr;
    // An existing key is opened rather than emptied, so values it holds under names not in the
    // list stay.
    const LSTATUS created =
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, Wide((UninstallRoot + keyName).c_str()).c_str(), 0,
                          nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (created != ERROR_SUCCESS) return uint32_t(created);
    uint32_t error = 0;
    // The first failure ends the loop and its code is returned; values set before it remain in the
    // key. An empty list leaves error at 0.
    for (const UninstallValue& value : values)
        if ((error = SetValue(key, value)) != 0) break;
    ::RegCloseKey(key);
    return error;
}

uint32_t DeleteUninstallKey(const std::string& keyName) {
    const LSTATUS deleted =
        ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, Wide((UninstallRoot + keyName).c_str()).c_str());
    // A key already gone counts as deleted, so a repeated call succeeds. A key with subkeys is
    // refused by RegDeleteKeyW, and that error is returned.
    return deleted == ERROR_FILE_NOT_FOUND ? 0 : uint32_t(deleted);
}

} // namespace Platform
