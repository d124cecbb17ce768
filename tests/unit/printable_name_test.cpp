// zipcheck's printing of names: every control character escaped, every other character kept.
#include "tools/PrintableName.h"
#include <gtest/gtest.h>

namespace {

TEST(PrintableName, EscapesControlCharactersOnly) {
    struct Case {
        const char* What;
        std::string Name;
        std::string Printed;
    } cases[] = {
        {"plain", "pack/plain.txt", "pack/plain.txt"},
        {"letters of every width", "\u00E9t\u00E9 \u5730\u7406 \U0001F600.qcm",
         "\u00E9t\u00E9 \u5730\u7406 \U0001F600.qcm"},
        {"a title set by escape and bell", "\x1B]0;title\x07x", "\\x1B]0;title\\x07x"},
        {"a tab, a newline, DEL", "a\tb\nc\x7F", "a\\x09b\\x0Ac\\x7F"},
        {"C1 controls", "\u0085\u009B", "\\u0085\\u009B"},
        {"the first and last characters around C1", "\u00A0~", "\u00A0~"},
        {"a right-to-left override", "evil\u202Etxt.exe", "evil\\u202Etxt.exe"},
        {"the embeddings and isolates", "\u202A\u202D\u2066\u2069", "\\u202A\\u202D\\u2066\\u2069"},
        {"other directional marks stay", "\u200F\u2029\u206A", "\u200F\u2029\u206A"},
        {"an invalid byte", "a\xFF", "a\\xFF"},
        {"a cut character", "a\xE5\x9C", "a\\xE5\\x9C"},
        {"an overlong form", "\xC0\x80", "\\xC0\\x80"},
        {"an encoded surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintableName(c.Name), c.Printed) << c.What;
}

} // namespace
