// The rule for member names that may be written: the same on every platform.
#include "archive/MemberNames.h"
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(UnsafeNameReason, NamesWindowsKeepsAsTheyAreAreSafe) {
    for (const std::string name : {"a.txt",         "docs\\",      "docs\\inner\\deep.txt",
                                   "ok..name.txt",  ".hidden",     "...a",
                                   "a b",           "CONSOLE.txt", "x.con",
                                   "nul-ish",       "con_1",       "COM10",
                                   "COM1x",         "COM\u00BC",   "LPT\u2074",
                                   "CLOCK",         "AUXILIARY",   "sub\\CONIN",
                                   "\xE9t\xE9.txt", "a\x7F"})
        EXPECT_EQ(UnsafeNameReason(name), nullptr) << name;
}

TEST(UnsafeNameReason, EachUnsafeNameGetsItsReason) {
    struct Case {
        std::string Name;
        const char* ReasonMentions;
    } cases[] = {
        {"..\\up.txt", "\"..\""},
        {"a\\..\\..\\up.txt", "\"..\""},
        {"a/../b", "\"..\""},
        {"\\rooted.txt", "separator"},
        {"/rooted.txt", "separator"},
        {"C:drive.txt", "colon"},
        {"file.txt:stream", "colon"},
        {"NUL", "device"},
        {"nul", "device"},
        {"AUX.txt", "device"},
        {"con.tar.gz", "device"},
        {"sub\\PRN", "device"},
        {"PrN\\inside.txt", "device"},
        {"COM1", "device"},
        {"com9.log", "device"},
        {"LPT1", "device"},
        {"Lpt9.x", "device"},
        {"CONIN$", "device"},
        {"COM0", "device"},
        {"LPT0.txt", "device"},
        {"clock$", "device"},
        {"sub\\CLOCK$.log", "device"},
        {"COM\u00B9", "device"},
        {"com\u00B2.txt", "device"},
        {"LPT\u00B3", "device"},
        {"lpt\u00B9 .x", "device"},
        {"conout$.txt", "device"},
        {"nul .txt", "device"},
        {"CON  .log", "device"},
        {"trail. ", "dot or a space"},
        {"dots...", "dot or a space"},
        {"space ", "dot or a space"},
        {"sub\\.. \\x.txt", "dot or a space"},
        {"a\\.\\b", "dot or a space"},
        {"folder.\\", "dot or a space"},
        {"a\\\\b", "empty"},
        {"a\\\\", "empty"},
        {"", "empty"},
        {"tab\there", "control"},
        {"new\nline", "control"},
        {"\x1F", "control"},
        {"a<b", "< >"},
        {"a>b", "< >"},
        {"q\"uote", "< >"},
        {"pipe|", "< >"},
        {"what?", "< >"},
        {"star*", "< >"},
    };
    for (const Case& c : cases) {
        const char* reason = UnsafeNameReason(c.Name);
        ASSERT_NE(reason, nullptr) << c.Name;
        EXPECT_NE(std::string(reason).find(c.ReasonMentions), std::string::npos)
            << c.Name << ": " << reason;
    }
}

// Windows' comparison up-cases each UTF-16 unit by its own table: more than Latin letters
// fold, and some pairs that Unicode's case mapping joins stay apart.
TEST(WindowsNameOrder, NamesThatWindowsTakesForOneFileAreEquivalent) {
    struct Case {
        std::string A, B;
        bool Same;
    } cases[] = {
        {"Readme.TXT", "README.txt", true},
        {"docs\\Deep.txt", "DOCS\\deep.TXT", true},
        {"\u00E9t\u00E9.txt", "\u00C9T\u00C9.TXT", true}, // Latin-1: é, É
        {"\u00FF", "\u0178", true},                       // ÿ and Ÿ
        {"\u0153uvre", "\u0152UVRE", true},               // Latin Extended-A, even upper: œ, Œ
        {"\u013Eahko", "\u013DAHKO", true},               // odd upper: ľ, Ľ
        {"\u03B1.txt", "\u0391.txt", true},               // Greek α, Α
        {"\u03C9", "\u03A9", true},                       // ω, Ω
        {"\u0430\\x.txt", "\u0410\\x.txt", true},         // Cyrillic а, А, as folders
        {"\uFF41", "\uFF21", true},                       // fullwidth ａ, Ａ
        {"\u2170", "\u2160", true},                       // Roman numerals ⅰ, Ⅰ
        {"\u01CE", "\u01CD", true},                       // Latin Extended-B ǎ, Ǎ
        {"\u0180", "\u0243", true},                       // ƀ, Ƀ
        {"\u057D", "\u054D", true},                       // Armenian ս, Ս
        {"\u1EA1", "\u1EA0", true},                       // ạ, Ạ
        {"\u24D0", "\u24B6", true},                       // circled ⓐ, Ⓐ
        {"\u00F7", "\u00D7", false},                      // ÷ and × are no letters
        {"a.txt", "b.txt", false},
        {"\u00E9", "e", false},
        {"\u00E9", "e\u0301", false}, // composed and decomposed forms
        {"\u0131", "I", false},       // dotless i
        {"\u017F", "S", false},       // long s
        {"\u00B5", "\u039C", false},  // micro sign and capital mu
        {"\u212A", "K", false},       // Kelvin sign
        {"\u00DF", "\u1E9E", false},  // ß and capital sharp s
        {"\u20AC", "\u20AC", true},   // other characters: as they are
        {"\U0001F600", "\U0001F600", true},
        {"ab", "abc", false},
    };
    const WindowsNameOrder less;
    for (const Case& c : cases) {
        const bool same = !less(c.A, c.B) && !less(c.B, c.A);
        EXPECT_EQ(same, c.Same) << c.A << " / " << c.B;
    }
}

} // namespace
