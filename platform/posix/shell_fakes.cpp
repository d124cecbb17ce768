// The state of the host's shell-link fake, shared with the tests.
#include "platform/posix/shell_fakes.h"

namespace Platform::Fakes {

std::vector<std::string> Journal;
std::vector<SavedLink> SavedLinks;

void Reset() {
    Journal.clear();
    SavedLinks.clear();
}

} // namespace Platform::Fakes
