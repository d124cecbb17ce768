// The uninstall key on the host: a map of keys to their values, as the registry would hold
// them (a value written again replaces the earlier one of its name).
#include "platform/posix/uninstallkey_fake.h"
#include <string_view>

namespace Platform {

namespace UninstallKeyFake {
std::map<std::string, std::vector<UninstallValue>> Keys;
uint32_t WriteError = 0;

void Reset() {
    Keys.clear();
    WriteError = 0;
}
} // namespace UninstallKeyFake

uint32_t WriteUninstallKey(const std::string& keyName, const std::vector<UninstallValue>& values) {
    if (UninstallKeyFake::WriteError) return UninstallKeyFake::WriteError;
    std::vector<UninstallValue>& key = UninstallKeyFake::Keys[keyName];
    for (const UninstallValue& value : values) {
        std::erase_if(key, [&](const UninstallValue& old) {
            return std::string_view(old.Name) == value.Name;
        });
        key.push_back(value);
    }
    return 0;
}

uint32_t DeleteUninstallKey(const std::string& keyName) {
    UninstallKeyFake::Keys.erase(keyName);
    return 0;
}

} // namespace Platform
