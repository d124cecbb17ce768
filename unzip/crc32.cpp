// CRC-32 of ZIP (ISO-HDLC, reflected polynomial 0xEDB88320), without pre- or post-inversion:
// the caller starts the register at 0xFFFFFFFF and inverts it at the end.
//
// Eight bytes are folded per step with eight tables ("slicing by 8"): table k maps a byte to
// the CRC of that byte followed by k zero bytes, so the eight lookups of one step combine to
// the same register that eight single-byte steps give. Table 0 is the classic table.
#include "unzip/unzip.h"
#include <array>

namespace {

using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables MakeTables() {
    CrcTables tables{};
    for (uint32_t k = 0; k < 256; k++) {
        uint32_t crc = k;
        for (int bit = 0; bit < 8; bit++) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        tables[0][k] = crc;
    }
    for (uint32_t k = 0; k < 256; k++)
        for (int t = 1; t < 8; t++)
            tables[t][k] = (tables[t - 1][k] >> 8) ^ tables[0][tables[t - 1][k] & 0xFF];
    return tables;
}

constexpr CrcTables Tables = MakeTables();

uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24;
}

} // namespace

void UpdateCrc(const uint8_t* data, uint32_t n) {
    uint32_t crc = Unzip.Crc;
    for (; n >= 8; n -= 8, data += 8) {
        const uint32_t low = crc ^ Load32(data), high = Load32(data + 4);
        crc = Tables[7][low & 0xFF] ^ Tables[6][low >> 8 & 0xFF] ^ Tables[5][low >> 16 & 0xFF] ^
              Tables[4][low >> 24] ^ Tables[3][high & 0xFF] ^ Tables[2][high >> 8 & 0xFF] ^
              Tables[1][high >> 16 & 0xFF] ^ Tables[0][high >> 24];
    }
    for (; n > 0; n--, data++) crc = Tables[0][(crc ^ *data) & 0xFF] ^ (crc >> 8);
    Unzip.Crc = crc;
}
