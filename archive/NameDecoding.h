// A member name as the archive stores it, turned into the UTF-8 that the program carries.
// General-purpose bit 11 says how it was stored: set, UTF-8 (validated here); clear, the
// IBM PC code page 437 that MS-DOS zippers wrote, every byte one character.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Decodes stored into name (which it replaces). Returns nullptr, or why the bytes are no
// name (a zero byte; invalid UTF-8: an overlong form, a surrogate, a value past U+10FFFF, a
// stray or missing continuation byte); name then holds what was decoded before the fault.
const char* DecodeMemberName(std::string_view stored, bool utf8, std::string& name);
