// Bytes as lower-case hexadecimal digits, two a byte, as digests and random names are written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

inline std::string LowerHex(const uint8_t* bytes, size_t count) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * count);
    for (size_t i = 0; i < count; i++) {
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 15];
    }
    return text;
}

} // namespace Platform
