// TRegIniFile over the platform's registry calls: each read opens its section for itself and
// closes it again, also when it raises, and turns the stored bytes into text by the rules of
// the class: only the two text types are text, cut at their first zero byte.
#include "platform/registry.h"
#include "platform/errors.h"
#include "platform/registry_native.h"

namespace Platform {

namespace {

class OpenedKey {
  public:
    explicit OpenedKey(intptr_t key) : Key(key) {}
    ~OpenedKey() {
        if (Key != 0) RegistryNative::CloseKey(Key);
    }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    const intptr_t Key;
};

} // namespace

TRegIniFile::TRegIniFile(const char* KeyPath) : Key(RegistryNative::CreateUserKey(KeyPath)) {}

TRegIniFile::~TRegIniFile() {
    if (Key != 0) RegistryNative::CloseKey(Key);
}

std::string TRegIniFile::ReadString(const char* Section, const char* Name,
                                    const char* Default) const {
    const OpenedKey section(RegistryNative::OpenSubKey(Key, Section));
    uint32_t type = 0;
    uint32_t size = 0;
    if (section.Key == 0 || !RegistryNative::QueryValueInfo(section.Key, Name, type, size))
        return Default;
    if (size == 0) return "";
    std::string data(size, '\0');
    if (!RegistryNative::QueryValueData(section.Key, Name, type, data))
        throw RegistryError("Echec à l'obtention des données pour '" + std::string(Name) + "'");
    if (type != RegistryNative::TypeString && type != RegistryNative::TypeExpandString)
        throw RegistryError("Type de données incorrect pour '" + std::string(Name) + "'");
    return data.substr(0, data.find('\0'));
}

} // namespace Platform
