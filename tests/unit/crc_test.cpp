// The CRC-32 register: every method (tables, and carry-less multiplication where the
// processor has it) and UpdateCrc against the bit-by-bit CRC-32 of the test support: every
// length around the 16-, 64- and 128-byte steps, at every alignment, whole and fed in uneven
// pieces.
#include "tests/support/zipwriter.h"
#include "unzip/crc32.h"
#include "unzip/state.h"
#include "unzip/unzip.h"
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using CrcMethod = std::function<uint32_t(uint32_t, const uint8_t*, uint32_t)>;

uint32_t CrcOf(const CrcMethod& method, std::string_view data, size_t piece) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t at = 0; at < data.size(); at += piece) {
        const size_t n = std::min(piece, data.size() - at);
        crc = method(crc, reinterpret_cast<const uint8_t*>(data.data() + at), uint32_t(n));
    }
    return ~crc;
}

std::vector<std::pair<const char*, CrcMethod>> Methods() {
    std::vector<std::pair<const char*, CrcMethod>> methods = {
        {"tables", CrcByTables}, {"UpdateCrc", [](uint32_t crc, const uint8_t* data, uint32_t n) {
                                      Unzip.Crc = crc;
                                      UpdateCrc(data, n);
                                      return Unzip.Crc;
                                  }}};
    if (CarrylessMultiplyAvailable()) methods.push_back({"carry-less", CrcByCarrylessMultiply});
    if (WideCarrylessMultiplyAvailable())
        methods.push_back({"wide carry-less", CrcByWideCarrylessMultiply});
    return methods;
}

TEST(Crc32, EveryMethodMatchesTheBitwiseCrcForEveryLengthAlignmentAndSplit) {
    const std::string bytes = PatternBytes(70000, 5);
    for (const auto& [name, method] : Methods()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CrcOf(method, "123456789", 9), 0xCBF43926u); // the standard check value
        for (size_t offset = 0; offset < 16; offset++)
            for (size_t length = 0; length <= 400; length++) {
                const std::string_view data(bytes.data() + offset, length);
                ASSERT_EQ(CrcOf(method, data, length + 1), ReferenceCrc32(data))
                    << offset << "+" << length;
            }
        const std::string_view large(bytes.data() + 3, 65536 + 7);
        for (size_t piece : {1u, 5u, 15u, 16u, 17u, 63u, 64u, 65u, 1000u, 32768u, 65536u + 7})
            EXPECT_EQ(CrcOf(method, large, piece), ReferenceCrc32(large)) << piece;
    }
}

} // namespace
