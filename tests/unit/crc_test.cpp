// UpdateCrc, which folds 16 bytes per step and the rest one at a time, against the bit-by-bit
// CRC-32 of the test support: every length around the step, at every alignment, whole and fed
// in uneven pieces.
#include "tests/support/zipwriter.h"
#include "unzip/unzip.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace {

uint32_t EngineCrc(std::string_view data, size_t piece) {
    Unzip.Crc = 0xFFFFFFFF;
    for (size_t at = 0; at < data.size(); at += piece) {
        const size_t n = std::min(piece, data.size() - at);
        UpdateCrc(reinterpret_cast<const uint8_t*>(data.data() + at), uint32_t(n));
    }
    return ~Unzip.Crc;
}

TEST(UpdateCrc, MatchesTheBitwiseCrcForEveryLengthAlignmentAndSplit) {
    const std::string bytes = PatternBytes(4096 + 64, 5);
    EXPECT_EQ(EngineCrc("123456789", 9), 0xCBF43926u); // the standard check value
    for (size_t offset = 0; offset < 16; offset++)
        for (size_t length = 0; length <= 70; length++) {
            const std::string_view data(bytes.data() + offset, length);
            ASSERT_EQ(EngineCrc(data, length + 1), ReferenceCrc32(data)) << offset << "+" << length;
        }
    const std::string_view large(bytes.data() + 3, 4096 + 7);
    for (size_t piece : {1u, 5u, 15u, 16u, 17u, 1000u, 32768u})
        EXPECT_EQ(EngineCrc(large, piece), ReferenceCrc32(large)) << piece;
}

} // namespace
