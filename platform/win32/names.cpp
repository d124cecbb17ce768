// The system answers: CompareStringOrdinal, ignoring case, is the comparison of its file
// systems (the up-case table, unit by unit, then an ordinal comparison).
#include "platform/names.h"
#include "platform/win32/wide.h"
#include <string>

namespace Platform {

int CompareNamesIgnoringCase(std::string_view a, std::string_view b) {
    const std::wstring wideA = Wide(std::string(a).c_str()), wideB = Wide(std::string(b).c_str());
    return ::CompareStringOrdinal(wideA.data(), int(wideA.size()), wideB.data(), int(wideB.size()),
                                  TRUE) -
           CSTR_EQUAL;
}

} // namespace Platform
