// The state of the host's shell-link and registry fakes, shared by both and by the tests.
#include "platform/posix/shell_fakes.h"
#include <algorithm>
#include <cctype>

namespace Platform::Fakes {

std::vector<std::string> Journal;
std::map<std::string, std::map<std::string, RegistryValue, NoCase>, NoCase> Registry;
std::vector<SavedLink> SavedLinks;

bool NoCase::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

void Reset() {
    Journal.clear();
    Registry.clear();
    SavedLinks.clear();
}

} // namespace Platform::Fakes
