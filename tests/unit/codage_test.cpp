// Unscramble byte for byte: wrap-around below zero, the key used in turn from its first byte
// on every call, empty key and text, and the round trip with the build's scrambling, both by
// its rule and through the header that the build generated from its settings.
#include "contact_settings.h"
#include "installer/codage.h"
#include <gtest/gtest.h>
#include <string>

using namespace std::string_literals;

namespace {

// The build's scrambling rule, written out again for the round trip.
std::string Scramble(std::string_view key, std::string_view plain) {
    // The key needs at least one byte whenever plain has one, because i % key.size() would
    // otherwise divide by zero. With an empty plain the loop never runs.
    std::string scrambled;
    // The casts make both bytes 0 to 255 even where char is signed. Plain 0xff with key 'z' gives
    // (255 + 122) % 256 = 121, or 0x79, the same pair as in the table below.
    for (size_t i = 0; i < plain.size(); ++i)
        scrambled += static_cast<char>((static_cast<unsigned char>(plain[i]) +
                                        static_cast<unsigned char>(key[i % key.size()])) %
                                       256);
    return scrambled;
}

std::string EveryByte() {
    std::string bytes;
    // The counter is an int because an unsigned char would wrap to 0 before reaching 256 and loop
    // forever.
    for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
    return bytes;
}

} // namespace

TEST(Unscramble, HandComputedCases) {
    struct Case {
        const char* Shows;
        std::string Key;
        // Rows with zero bytes need the s suffix: built from a bare literal, the string would end
        // at the first zero.
        std::string Scrambled;
        std::string Plain;
    };
    const Case cases[] = {
        {"each byte less its key byte", "bcd", "\x63\x65\x67\x62"s, "\x01\x02\x03\x00"s},
        {"below zero wraps through 256", "z", "\x00\x79\x7a"s, "\x86\xff\x00"s},
        {"bytes above 127 as unsigned", "a", "\xe0\xff"s, "\x7f\x9e"s},
        {"the tenth byte uses the first key byte again", "abcdefghi", "abcdefghia\x63"s,
         "\0\0\0\0\0\0\0\0\0\0\x01"s},
        {"a key with a zero byte keeps those bytes", "\0\x01"s, "\x10\x10\x10"s, "\x10\x0f\x10"s},
        {"empty text, any key", "marjolain", "", ""},
        {"empty key gives the text back", "", "\x00\x80\xffz"s, "\x00\x80\xffz"s},
    };
    for (const Case& c : cases) EXPECT_EQ(Unscramble(c.Key, c.Scrambled), c.Plain) << c.Shows;
}

TEST(Unscramble, EveryByteAgainstEveryKeyByte) {
    const std::string bytes = EveryByte();
    for (int keyByte = 0; keyByte < 256; ++keyByte) {
        // The count-and-char constructor gives a key of one byte even when that byte is zero.
        const std::string plain = Unscramble(std::string(1, static_cast<char>(keyByte)), bytes);
        // Checked first so that plain[s] below stays in range.
        ASSERT_EQ(plain.size(), 256u);
        // Adding 256 keeps the left side of % from going negative: s = 0 with key byte 1 expects
        // 255.
        for (int s = 0; s < 256; ++s)
            ASSERT_EQ(static_cast<unsigned char>(plain[s]), (s + 256 - keyByte) % 256)
                << "scrambled " << s << ", key byte " << keyByte;
    }
}

TEST(Unscramble, UndoesTheScramblingForEveryByteAndLength) {
    const std::string bytes = EveryByte() + EveryByte();
    for (const std::string& key : {"marjolain"s, "z"s, "\xff\x00\x80"s})
        for (size_t length = 0; length <= bytes.size(); ++length) {
            // Taking the tail makes the first byte change with the length: length 1 gives 0xff,
            // length 3 gives 0xfd 0xfe 0xff. Length 0 starts at the string's end, which substr
            // allows and answers with an empty string.
            const std::string plain = bytes.substr(bytes.size() - length);
            ASSERT_EQ(Unscramble(key, Scramble(key, plain)), plain) << "length " << length;
        }
}

TEST(ContactSettings, HoldTheAddressesOfTheBuildScrambledWithItsKey) {
    EXPECT_EQ(ScramblingKey, VARDELINE_TEST_SCRAMBLING_KEY);
    // Scrambling keeps the length, so these are also the lengths of the plain addresses and must
    // change with them.
    ASSERT_EQ(ScrambledSiteAddress.size(), 32u);
    ASSERT_EQ(ScrambledMailAddress.size(), 30u);
    EXPECT_EQ(Unscramble(ScramblingKey, ScrambledSiteAddress), VARDELINE_TEST_SITE_ADDRESS);
    EXPECT_EQ(Unscramble(ScramblingKey, ScrambledMailAddress), VARDELINE_TEST_MAIL_ADDRESS);
    EXPECT_EQ(ScrambledSiteAddress, Scramble(ScramblingKey, VARDELINE_TEST_SITE_ADDRESS));
    EXPECT_EQ(ScrambledMailAddress, Scramble(ScramblingKey, VARDELINE_TEST_MAIL_ADDRESS));
}
