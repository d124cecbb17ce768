// Member names as the archive stores them (flag bit 11: UTF-8, else code page 437), decoded
// into UTF-8 before any rule sees them.
#include "archive/ExtractAll.h"
#include "archive/NameDecoding.h"
#include "tests/support/sandbox.h"
#include "tests/support/zipwriter.h"
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

TEST(DecodeMemberName, CodePage437MapsEveryByteToItsCharacter) {
    struct Case {
        const char* What;
        std::string Stored;
        std::string Decoded;
    } cases[] = {
        {"ASCII as it is", "Quiz 1/notes.txt", "Quiz 1/notes.txt"},
        {"accents of French", "r\x82ponse \x85 l'\x8Ale \x87\x93.txt",
         "r\u00E9ponse \u00E0 l'\u00E8le \u00E7\u00F4.txt"},
        {"capitals and the peseta", "\x80\x90\x9E", "\u00C7\u00C9\u20A7"},
        {"box drawing", "\xC9\xCD\xBB\xB3\xC8\xBC", "\u2554\u2550\u2557\u2502\u255A\u255D"},
        {"Greek and mathematics", "\xE0\xE1\xE3\xEA\xF1\xFB",
         "\u03B1\u00DF\u03C0\u03A9\u00B1\u221A"},
        {"the last byte is a no-break space", "a\xFF", "a\u00A0"},
    };
    for (const Case& c : cases) {
        std::string name = "stale";
        EXPECT_EQ(DecodeMemberName(c.Stored, false, name), nullptr) << c.What;
        EXPECT_EQ(name, c.Decoded) << c.What;
    }
}

// A name that Windows would see shorter than stored is no name, in either encoding.
TEST(DecodeMemberName, AZeroByteIsRefused) {
    for (const bool utf8 : {false, true}) {
        std::string name;
        const char* reason = DecodeMemberName(std::string("a.txt\0../../evil", 16), utf8, name);
        ASSERT_NE(reason, nullptr) << utf8;
        EXPECT_NE(std::string(reason).find("zero byte"), std::string::npos) << reason;
    }
}

TEST(DecodeMemberName, Utf8IsTakenInItsShortestFormOnly) {
    for (const std::string valid : {"Musique \u00E9.qcm", "\u5730\u7406.qcm", "\U0001F600.txt",
                                    "\uD7FF\uE000\U0010FFFF", "plain"}) {
        std::string name;
        EXPECT_EQ(DecodeMemberName(valid, true, name), nullptr) << valid;
        EXPECT_EQ(name, valid);
    }
    struct Case {
        const char* What;
        std::string Stored;
        const char* ReasonMentions;
    } cases[] = {
        {"an overlong slash",
         "a\xC0\xAF"
         "b",
         "overlong"},
        {"an overlong dot of three bytes", "\xE0\x80\xAE\xE0\x80\xAE/x", "overlong"},
        {"an overlong form of four bytes", "\xF0\x8F\xBF\xBF", "overlong"},
        {"a high surrogate", "\xED\xA0\x80.txt", "surrogate"},
        {"a low surrogate", "\xED\xBF\xBF", "surrogate"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "U+10FFFF"},
        {"a byte UTF-8 never uses", "\xF5\x80\x80\x80", "never"},
        {"a sequence cut by the name's end", "ok\xE5\x9C", "truncated"},
        {"a sequence cut by an ASCII byte", "\xC3(.txt", "truncated"},
        {"a continuation byte alone", "\x80x", "continuation"},
        {"CP437 bytes marked UTF-8", "r\x82ponse.txt", "continuation"},
    };
    for (const Case& c : cases) {
        std::string name;
        const char* reason = DecodeMemberName(c.Stored, true, name);
        ASSERT_NE(reason, nullptr) << c.What;
        EXPECT_NE(std::string(reason).find(c.ReasonMentions), std::string::npos)
            << c.What << ": " << reason;
    }
}

// Through the listing: each name decoded by its own flag, the safe-name rule run on what
// was decoded, and names that cannot be decoded refused with their reason.
TEST(ListMembers, NamesAreDecodedByTheirFlagBeforeTheyAreChecked) {
    Sandbox box;
    auto named = [](std::string name, bool utf8) {
        ZipMember member = StoredMember(std::move(name), "x");
        if (utf8) member.Flags |= 0x800;
        return member;
    };
    box.Write("n.zip", BuildZip({named("G\x82ographie.qcm", false),
                                 named("Musique \u00E9.qcm", true), named("\u5730\u7406.qcm", true),
                                 named("\u00E9t\u00E9/../../evil.txt", true),
                                 named("bad\xC0\xAF.txt", true)}));
    MemberList list;
    ASSERT_TRUE(ListMembers(box.Path("n.zip").c_str(), list));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].Name, "G\u00E9ographie.qcm");
    EXPECT_EQ(list[1].Name, "Musique \u00E9.qcm");
    EXPECT_EQ(list[2].Name, "\u5730\u7406.qcm");
    EXPECT_EQ(list[3].Name, "\u00E9t\u00E9\\..\\..\\evil.txt");
    const std::string dest = box.Path("dest\\");
    for (int i = 0; i < 3; i++) EXPECT_EQ(RefusalReason(list[i], dest.c_str()), nullptr) << i;
    EXPECT_NE(std::string(RefusalReason(list[3], dest.c_str())).find("\"..\""), std::string::npos);
    EXPECT_NE(std::string(RefusalReason(list[4], dest.c_str())).find("overlong"),
              std::string::npos);

    EXPECT_EQ(ExtractAll(box.Path("n.zip").c_str(), dest.c_str()), 2);
    EXPECT_EQ(box.Read("dest\\G\u00E9ographie.qcm"), "x");
    EXPECT_EQ(box.Read("dest\\Musique \u00E9.qcm"), "x");
    EXPECT_EQ(box.Read("dest\\\u5730\u7406.qcm"), "x");
}

// Windows counts a path in UTF-16 units: a name of 259 characters fits whatever bytes they
// take in UTF-8, one more does not, and a character beyond the Basic Multilingual Plane
// counts twice. Below a folder, the whole path counts.
TEST(ListMembers, PathLengthIsCountedAsWindowsCountsIt) {
    Sandbox box;
    const std::string e = "\u00E9", han = "\u5730", emoji = "\U0001F600";
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; i++) out += s;
        return out;
    };
    struct Case {
        const char* What;
        std::string Name;
        bool Refused;
    } cases[] = {
        {"259 accented letters", repeat(e, 259), false},
        {"260 accented letters", repeat(e, 260), true},
        {"259 ideographs", repeat(han, 259), false},
        {"129 emoji and one letter", repeat(emoji, 129) + "a", false},
        {"130 emoji", repeat(emoji, 130), true},
    };
    for (const Case& c : cases) {
        ZipMember member = StoredMember(c.Name, "x");
        member.Flags |= 0x800;
        box.Write("long.zip", BuildZip({member}));
        MemberList list;
        ASSERT_TRUE(ListMembers(box.Path("long.zip").c_str(), list)) << c.What;
        ASSERT_EQ(list.size(), 1u) << c.What;
        EXPECT_EQ(RefusalReason(list[0], "") != nullptr, c.Refused) << c.What;
    }
    ZipMember fits = StoredMember(repeat(e, 250), "x");
    fits.Flags |= 0x800;
    box.Write("long.zip", BuildZip({fits}));
    MemberList list;
    ASSERT_TRUE(ListMembers(box.Path("long.zip").c_str(), list));
    EXPECT_EQ(RefusalReason(list[0], "C:\\abc\\"), nullptr) << "7 + 250 units";
    EXPECT_NE(RefusalReason(list[0], "C:\\abcdefghij\\"), nullptr) << "14 + 250 units";
}

} // namespace
