// The unscrambler of the contact addresses.
#pragma once
#include <string>
#include <string_view>

// Each byte of Scrambled less the key byte of its place, modulo 256; the key bytes are used
// in turn from the first for every call. An empty key gives Scrambled back unchanged.
std::string Unscramble(std::string_view Key, std::string_view Scrambled);
