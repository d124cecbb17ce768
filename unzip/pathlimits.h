// How long a path may be. Windows limits a path to 259 UTF-16 units and a zero; the program
// carries paths as UTF-8, where one unit takes at most three bytes (a character beyond the
// Basic Multilingual Plane takes four bytes and two units), so a buffer of PathBufferSize
// bytes holds every path that Windows accepts.
#pragma once
#include <cstdint>
#include <string_view>

constexpr uint32_t MaxPathUnits = 259;
constexpr uint32_t PathBufferSize = MaxPathUnits * 3 + 1;

// The UTF-16 units of a UTF-8 text, as Windows counts a path's length: one per character,
// two for a character of four bytes. Continuation bytes count nothing.
constexpr uint32_t Utf16Length(std::string_view text) {
    uint32_t units = 0;
    for (const char c : text) {
        const auto byte = uint8_t(c);
        if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

static_assert(Utf16Length("abc") == 3 && Utf16Length("\u00e9") == 1 && Utf16Length("\u5730") == 1 &&
              Utf16Length("\U0001F600") == 2);
