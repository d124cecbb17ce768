// Escapes a name's control characters for printing. The text is read as UTF-8 one character
// at a time; a lead byte whose continuation bytes are missing or wrong is one invalid byte,
// so every byte of the input is either copied as part of a character or escaped.
#include "tools/PrintableName.h"
#include <cstdint>
#include <cstdio>

namespace {

bool IsControl(uint32_t point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

// The length of the valid UTF-8 character at the start of text and its code point; 0 when
// its first byte begins none.
size_t DecodeOne(std::string_view text, uint32_t& point) {
    const auto lead = uint8_t(text[0]);
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    const size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                                                         : 0;
    if (length == 0 || text.size() < length) return 0;
    point = lead & (0x7F >> length);
    for (size_t i = 1; i < length; i++) {
        const auto next = uint8_t(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        point = point << 6 | (next & 0x3F);
    }
    const uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < shortest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

std::string Escaped(const char* format, uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, format, unsigned(value));
    return text;
}

} // namespace

std::string PrintableName(std::string_view name) {
    std::string printable;
    printable.reserve(name.size());
    while (!name.empty()) {
        uint32_t point = 0;
        const size_t length = DecodeOne(name, point);
        if (length == 0)
            printable += Escaped("\\x%02X", uint8_t(name[0]));
        else if (IsControl(point))
            printable += Escaped(point < 0x80 ? "\\x%02X" : "\\u%04X", point);
        else
            printable += name.substr(0, length);
        name.remove_prefix(length == 0 ? 1 : length);
    }
    return printable;
}
