// Texts cross into Windows here: the program carries UTF-8 everywhere, the W functions take
// UTF-16. Invalid UTF-8 never reaches this point from an archive (names are validated when
// they are decoded); any other text becomes U+FFFD where it is invalid, never a separator.
#pragma once
#include <string>
#include <windows.h>

namespace Platform {

inline std::wstring Wide(const char* text) {
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 1) return {};
    std::wstring wide(size_t(length - 1), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    return wide;
}

inline std::string Utf8(const wchar_t* text, int length) {
    if (length <= 0) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string narrow(size_t(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

} // namespace Platform
