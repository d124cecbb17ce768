#include "archive/MemberNames.h"
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace {

// The upper case that Windows compares file names in, for U+0080 to U+07FF: the Latin-1
// letters and Latin Extended-A's pairs, as Unicode's simple upper-case mapping gives them.
// Letters whose upper case lies outside (the micro sign, the dotless i, the long s) and the
// Greek and Cyrillic of this range are left as they are: compared byte for byte.
uint32_t WindowsUpperCase(uint32_t point) {
    if (point >= 0xE0 && point <= 0xFE && point != 0xF7) return point - 0x20;
    if (point == 0xFF) return 0x178;
    const bool evenUpper = (point >= 0x100 && point <= 0x137 && point != 0x130 && point != 0x131) ||
                           (point >= 0x14A && point <= 0x177);
    if (evenUpper && point % 2 == 1) return point - 1;
    const bool oddUpper = (point >= 0x139 && point <= 0x148) || (point >= 0x179 && point <= 0x17E);
    if (oddUpper && point % 2 == 0) return point - 1;
    return point;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Windows opens a device for these names in any folder, whatever follows the first dot and
// with spaces before it ("nul .txt" is the device too). The serial and parallel ports take
// a digit from 0 to 9 or one of the superscript digits 1, 2 and 3 (U+00B9, U+00B2, U+00B3,
// two bytes each in UTF-8).
bool IsDeviceName(std::string_view component) {
    std::string_view base = component.substr(0, component.find('.'));
    base = base.substr(0, base.find_last_not_of(' ') + 1);
    static constexpr std::array<std::string_view, 7> plain = {"CON",    "PRN",     "AUX",   "NUL",
                                                              "CONIN$", "CONOUT$", "CLOCK$"};
    if (std::any_of(plain.begin(), plain.end(),
                    [&](std::string_view device) { return SameLetters(base, device); }))
        return true;
    if (base.size() < 4 ||
        !(SameLetters(base.substr(0, 3), "COM") || SameLetters(base.substr(0, 3), "LPT")))
        return false;
    const std::string_view number = base.substr(3);
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\u00B9" ||
           number == "\u00B2" || number == "\u00B3";
}

const char* UnsafeComponentReason(std::string_view component) {
    if (component.empty()) return "an empty component (two separators in a row)";
    if (component == "..") return "a \"..\" component leaves the folder";
    if (component.back() == '.' || component.back() == ' ')
        return "a component ends in a dot or a space, which Windows drops";
    if (IsDeviceName(component)) return "a component is a Windows device name";
    return nullptr;
}

} // namespace

std::string WindowsFoldedName(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const auto lead = uint8_t(name[i]);
        // Valid UTF-8 is assumed (the name was decoded); only two-byte forms fold here.
        if (lead < 0x80) {
            folded += char(lead >= 'a' && lead <= 'z' ? lead - 32 : lead);
            i++;
            continue;
        }
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (length != 2 || i + 1 >= name.size()) {
            folded += name.substr(i, length);
            i += length;
            continue;
        }
        const uint32_t point = uint32_t(lead & 0x1F) << 6 | (uint8_t(name[i + 1]) & 0x3F);
        const uint32_t upper = WindowsUpperCase(point);
        folded += char(0xC0 | upper >> 6);
        folded += char(0x80 | (upper & 0x3F));
        i += 2;
    }
    return folded;
}

const char* UnsafeNameReason(std::string_view name) {
    if (name.empty()) return "an empty name";
    if (IsSeparator(name.front())) return "the name begins with a separator (a rooted path)";
    if (name.find(':') != std::string_view::npos)
        return "the name holds a colon (a drive or a stream)";
    if (std::any_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return "the name holds a control character";
    if (name.find_first_of("<>\"|?*") != std::string_view::npos)
        return "the name holds one of < > \" | ? *";
    // A folder entry's trailing separator ends the last component; it makes no empty one.
    if (IsSeparator(name.back())) name.remove_suffix(1);
    for (size_t start = 0;;) {
        const size_t end = std::min(name.find_first_of("\\/", start), name.size());
        if (const char* reason = UnsafeComponentReason(name.substr(start, end - start)))
            return reason;
        if (end == name.size()) return nullptr;
        start = end + 1;
    }
}
