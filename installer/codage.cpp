// Unscramble undoes the build's scrambling, which adds the key bytes to the plain bytes
// modulo 256. It works on bytes: zero bytes and bytes above 127 pass like any other, and the
// result has the length of the scrambled text.
#include "installer/codage.h"

std::string Unscramble(std::string_view Key, std::string_view Scrambled) {
    if (Key.empty()) return std::string(Scrambled);
    std::string plain(Scrambled.size(), '\0');
    for (size_t i = 0; i < Scrambled.size(); ++i) {
        const auto s = static_cast<unsigned char>(Scrambled[i]);
        const auto k = static_cast<unsigned char>(Key[i % Key.size()]);
        plain[i] = static_cast<char>(static_cast<unsigned char>(s - k));
    }
    return plain;
}
