// CRC-32 of ZIP (ISO-HDLC, reflected polynomial 0xEDB88320), without pre- or post-inversion:
// the caller starts the register at 0xFFFFFFFF and inverts it at the end.
//
// Sixteen bytes are folded per step with sixteen tables ("slicing by 16"): table k maps a
// byte to the CRC of that byte followed by k zero bytes, so the sixteen lookups of one step
// combine to the same register that sixteen single-byte steps give. Table 0 is the classic
// table, and the bytes left over go through it one at a time.
#include "unzip/unzip.h"
#include <array>

namespace {

constexpr int Slices = 16;
using CrcTables = std::array<std::array<uint32_t, 256>, Slices>;

constexpr CrcTables MakeTables() {
    CrcTables tables{};
    for (uint32_t k = 0; k < 256; k++) {
        uint32_t crc = k;
        for (int bit = 0; bit < 8; bit++) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        tables[0][k] = crc;
    }
    for (uint32_t k = 0; k < 256; k++)
        for (int t = 1; t < Slices; t++)
            tables[t][k] = (tables[t - 1][k] >> 8) ^ tables[0][tables[t - 1][k] & 0xFF];
    return tables;
}

constexpr CrcTables Tables = MakeTables();

uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24;
}

// The four bytes of word, the first of them k bytes before the end of a 16-byte step.
uint32_t Fold(uint32_t word, int k) {
    return Tables[k][word & 0xFF] ^ Tables[k - 1][word >> 8 & 0xFF] ^
           Tables[k - 2][word >> 16 & 0xFF] ^ Tables[k - 3][word >> 24];
}

} // namespace

void UpdateCrc(const uint8_t* data, uint32_t n) {
    uint32_t crc = Unzip.Crc;
    for (; n >= Slices; n -= Slices, data += Slices)
        crc = Fold(crc ^ Load32(data), 15) ^ Fold(Load32(data + 4), 11) ^
              Fold(Load32(data + 8), 7) ^ Fold(Load32(data + 12), 3);
    for (; n > 0; n--, data++) crc = Tables[0][(crc ^ *data) & 0xFF] ^ (crc >> 8);
    Unzip.Crc = crc;
}
