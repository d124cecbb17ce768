// Code page 437 is the character table of the IBM PC, as the ZIP format's note lists it;
// its lower half is ASCII. UTF-8 is accepted only in its shortest form, so that no other
// spelling of "/", "\" or "." can reach the safe-name rule.
#include "archive/NameDecoding.h"
#include <array>

namespace {

constexpr std::array<char16_t, 128> Cp437UpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Every character of the table lies in the Basic Multilingual Plane: three bytes at most.
void AppendUtf8(char16_t character, std::string& out) {
    if (character < 0x80) {
        out += char(character);
    } else if (character < 0x800) {
        out += char(0xC0 | character >> 6);
        out += char(0x80 | (character & 0x3F));
    } else {
        out += char(0xE0 | character >> 12);
        out += char(0x80 | (character >> 6 & 0x3F));
        out += char(0x80 | (character & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence at the start of text (the table of
// well-formed byte sequences of the Unicode standard, chapter 3), or why there is none.
const char* TakeSequence(std::string_view text, size_t& length) {
    const auto lead = uint8_t(text[0]);
    uint8_t low = 0x80, high = 0xBF; // the range of the second byte
    if (lead < 0x80) {
        length = 1;
        return nullptr;
    }
    if (lead < 0xC0) return "a UTF-8 continuation byte without its lead byte";
    if (lead < 0xC2) return "an overlong UTF-8 form";
    if (lead < 0xE0) {
        length = 2;
    } else if (lead < 0xF0) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // below U+0800: overlong
        if (lead == 0xED) high = 0x9F; // U+D800 to U+DFFF: surrogates
    } else if (lead < 0xF5) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // below U+10000: overlong
        if (lead == 0xF4) high = 0x8F; // past U+10FFFF
    } else {
        return "a byte that UTF-8 never uses";
    }
    for (size_t i = 1; i < length; i++)
        if (i >= text.size() || (uint8_t(text[i]) & 0xC0) != 0x80)
            return "a truncated UTF-8 sequence";
    const auto second = uint8_t(text[1]);
    if (second < low) return "an overlong UTF-8 form";
    if (second > high)
        return lead == 0xED ? "a UTF-16 surrogate encoded in UTF-8" : "a value past U+10FFFF";
    return nullptr;
}

} // namespace

const char* DecodeMemberName(std::string_view stored, bool utf8, std::string& name) {
    name.clear();
    // A zero byte would end the name that Windows sees early: a name cut into another one.
    if (stored.find('\0') != std::string_view::npos) return "the name holds a zero byte";
    if (!utf8) {
        for (const char byte : stored) {
            const auto value = uint8_t(byte);
            AppendUtf8(value < 0x80 ? char16_t(value) : Cp437UpperHalf[value - 0x80], name);
        }
        return nullptr;
    }
    for (size_t at = 0; at < stored.size();) {
        size_t length = 0;
        if (const char* fault = TakeSequence(stored.substr(at), length)) return fault;
        name.append(stored.substr(at, length));
        at += length;
    }
    return nullptr;
}
