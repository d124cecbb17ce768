// Names compared as Windows compares file names on its file systems: without regard to case,
// by the system's up-case table applied to each UTF-16 unit (so "α" and "Α" are one name, and
// "ß" and "ẞ" or "ı" and "I" are two). The engine decides with it which names one folder on
// Windows cannot hold apart.
#pragma once
#include <string_view>

namespace Platform {

// Below 0, 0 or above 0 as a orders before, with or after b; 0 exactly when Windows takes the
// two UTF-8 names for one. The order is consistent, but only equality means anything.
int CompareNamesIgnoringCase(std::string_view a, std::string_view b);

} // namespace Platform
