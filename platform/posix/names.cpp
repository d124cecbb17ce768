// The host's answer, from the generated table: both names are read as UTF-16 units (they
// were validated as UTF-8 when decoded), each unit folded, and the folded units compared in
// order.
#include "platform/names.h"
#include "platform/posix/upcase.h"
#include <algorithm>
#include <cstdint>

namespace {

// Reads the UTF-16 units of a UTF-8 text one by one; a character past U+FFFF gives its two
// surrogates.
class Utf16Units {
  public:
    explicit Utf16Units(std::string_view text) : Text(text) {}
    bool Next(uint16_t& unit) {
        if (PendingLow) {
            unit = PendingLow;
            PendingLow = 0;
            return true;
        }
        if (Text.empty()) return false;
        const auto lead = uint8_t(Text[0]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length && i < Text.size(); i++)
            point = point << 6 | (uint8_t(Text[i]) & 0x3F);
        Text.remove_prefix(std::min(length, Text.size()));
        if (point < 0x10000) {
            unit = uint16_t(point);
            return true;
        }
        point -= 0x10000;
        unit = uint16_t(0xD800 | point >> 10);
        PendingLow = uint16_t(0xDC00 | (point & 0x3FF));
        return true;
    }

  private:
    std::string_view Text;
    uint16_t PendingLow = 0;
};

} // namespace

namespace Platform {

int CompareNamesIgnoringCase(std::string_view a, std::string_view b) {
    Utf16Units unitsA(a), unitsB(b);
    for (;;) {
        uint16_t unitA = 0, unitB = 0;
        const bool moreA = unitsA.Next(unitA), moreB = unitsB.Next(unitB);
        if (!moreA || !moreB) return int(moreA) - int(moreB);
        const int difference = int(FoldedUnit(unitA)) - int(FoldedUnit(unitB));
        if (difference != 0) return difference;
    }
}

} // namespace Platform
