// The registry calls under TRegIniFile on the host, over the in-memory store of
// shell_fakes.h. A handle is one more than the index of its entry in OpenKeys, which holds
// the key's path while it is open; 0 is no key.
#include "platform/posix/shell_fakes.h"
#include "platform/registry_native.h"

namespace Platform::RegistryNative {

namespace {

std::vector<std::string> OpenKeys;

intptr_t Open(const std::string& path) {
    OpenKeys.push_back(path);
    return static_cast<intptr_t>(OpenKeys.size());
}

// The open key's path, or null for 0, a closed key or a key removed from the store.
const std::string* PathOf(intptr_t key) {
    if (key <= 0 || static_cast<size_t>(key) > OpenKeys.size()) return nullptr;
    const std::string& path = OpenKeys[static_cast<size_t>(key) - 1];
    if (path.empty() || !Fakes::Registry.contains(path)) return nullptr;
    return &path;
}

const Fakes::RegistryValue* ValueOf(intptr_t key, const char* name) {
    const std::string* path = PathOf(key);
    if (path == nullptr) return nullptr;
    const auto& values = Fakes::Registry.at(*path);
    const auto found = values.find(name);
    return found == values.end() ? nullptr : &found->second;
}

} // namespace

intptr_t CreateUserKey(const char* path) {
    Fakes::Journal.push_back(std::string("Registry.Create ") + path);
    Fakes::Registry[path];
    return Open(path);
}

intptr_t OpenSubKey(intptr_t key, const char* name) {
    const std::string* parent = PathOf(key);
    const std::string path = (parent != nullptr ? *parent : std::string()) + "\\" + name;
    Fakes::Journal.push_back("Registry.Open " + path);
    if (parent == nullptr || !Fakes::Registry.contains(path)) return 0;
    return Open(path);
}

void CloseKey(intptr_t key) {
    if (key <= 0 || static_cast<size_t>(key) > OpenKeys.size()) return;
    std::string& path = OpenKeys[static_cast<size_t>(key) - 1];
    Fakes::Journal.push_back("Registry.Close " + path);
    path.clear();
}

bool QueryValueInfo(intptr_t key, const char* name, uint32_t& type, uint32_t& size) {
    Fakes::Journal.push_back(std::string("Registry.Query ") + name);
    const Fakes::RegistryValue* value = ValueOf(key, name);
    if (value == nullptr) return false;
    type = value->Type;
    size = static_cast<uint32_t>(value->Data.size());
    return true;
}

bool QueryValueData(intptr_t key, const char* name, uint32_t& type, std::string& data) {
    const Fakes::RegistryValue* value = ValueOf(key, name);
    if (value == nullptr || value->ReadFails || value->Data.size() > data.size()) return false;
    type = value->Type;
    data = value->Data;
    return true;
}

} // namespace Platform::RegistryNative
