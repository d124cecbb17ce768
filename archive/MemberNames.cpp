#include "archive/MemberNames.h"
#include "platform/names.h"
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace {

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

bool WindowsNameOrder::operator()(std::string_view a, std::string_view b) const {
    return Platform::CompareNamesIgnoringCase(a, b) < 0;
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
