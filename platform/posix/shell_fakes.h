// The host's stand-ins for the shell-link object and the registry, as a test sees them: the
// registry is an in-memory store under HKEY_CURRENT_USER that a test fills, and both record
// every call they receive in one journal, in order.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Fakes {

// Entries such as "ShellLink.SetPath C:\x.exe", "Registry.Open Software\Key\Section",
// "Registry.Query Desktop", "Registry.Close Software\Key\Section", "ShellLink.Release".
extern std::vector<std::string> Journal;

// Key paths and value names match without regard to case, as in the registry.
struct NoCase {
    bool operator()(std::string_view a, std::string_view b) const;
};

struct RegistryValue {
    uint32_t Type = 0;      // the registry's type number: 1 string, 2 expandable string, 4 dword...
    std::string Data;       // the stored bytes, terminating zero included when there is one
    bool ReadFails = false; // the value exists but reading its data fails
};

// Key path below HKEY_CURRENT_USER -> value name -> value. A key exists when it is listed.
extern std::map<std::string, std::map<std::string, RegistryValue, NoCase>, NoCase> Registry;

// A link as its Save call found it.
struct SavedLink {
    std::string FileName;
    std::string Path;
    std::string Arguments;
    std::string WorkingDirectory;
};
extern std::vector<SavedLink> SavedLinks;

// Empties the journal, the registry and the saved links.
void Reset();

} // namespace Platform::Fakes
