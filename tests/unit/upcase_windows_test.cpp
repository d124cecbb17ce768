// The host's generated up-case table against the system it was generated from: for every
// UTF-16 unit, two units are one for CompareStringOrdinal (ignoring case) exactly when the
// table folds them alike. A table that is out of date, or edited by hand, fails here.
#include "platform/posix/upcase.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>
#include <windows.h>

namespace {

int CompareUnits(wchar_t a, wchar_t b) {
    return CompareStringOrdinal(&a, 1, &b, 1, TRUE) - CSTR_EQUAL;
}

TEST(UpcaseTable, FoldsEveryUnitAsTheSystemComparesIt) {
    std::vector<wchar_t> units(65536);
    for (unsigned u = 0; u < units.size(); u++) units[u] = wchar_t(u);
    // The comparison orders units by their up-case: the units it takes for one lie together.
    std::stable_sort(units.begin(), units.end(),
                     [](wchar_t a, wchar_t b) { return CompareUnits(a, b) < 0; });
    std::set<uint16_t> classes; // the folded unit of every class met so far
    size_t folding = 0;
    for (size_t start = 0; start < units.size();) {
        const uint16_t folded = Platform::FoldedUnit(uint16_t(units[start]));
        EXPECT_TRUE(classes.insert(folded).second) << "two classes fold to " << folded;
        size_t end = start + 1;
        for (; end < units.size() && CompareUnits(units[start], units[end]) == 0; end++) {
            EXPECT_EQ(Platform::FoldedUnit(uint16_t(units[end])), folded) << unsigned(units[end]);
            folding++;
        }
        start = end;
    }
    // Well over the 26 ASCII letters: the table is not the identity.
    EXPECT_GT(folding, 1000u);
}

} // namespace
