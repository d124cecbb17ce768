// TRegIniFile over the host's registry store: which stored values read as text, the
// defaults, the two registry errors, and the keys it creates, opens and closes again.
#include "platform/errors.h"
#include "platform/posix/shell_fakes.h"
#include "platform/registry.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace std::string_literals;
using Platform::Fakes::RegistryValue;

namespace {

// The numbers are the Windows registry's own: REG_SZ, REG_EXPAND_SZ, REG_BINARY and REG_DWORD.
constexpr uint32_t TypeString = 1;
constexpr uint32_t TypeExpandString = 2;
constexpr uint32_t TypeBinary = 3;
constexpr uint32_t TypeDword = 4;

// The fake registry and its journal are global and the tests check exact key and entry counts, so
// both are reset before and after each test.
class RegIniFileTest : public ::testing::Test {
  protected:
    void SetUp() override { Platform::Fakes::Reset(); }
    void TearDown() override { Platform::Fakes::Reset(); }

    // Stores value as "Desktop" in the section "Shell Folders" and reads it back.
    static std::string ReadStored(const RegistryValue& value) {
        // Stored before the file object exists, and a new value replaces the former one, so a loop
        // over cases needs no reset between them.
        Platform::Fakes::Registry["Software\\Test\\Shell Folders"]["Desktop"] = value;
        const Platform::TRegIniFile file("Software\\Test");
        // No case expects "default" as its text: getting it back would show that a stored value
        // was taken for a missing one, as an empty string easily could be.
        return file.ReadString("Shell Folders", "Desktop", "default");
    }

    // Turns the outcome into text, so that a read which wrongly succeeds shows as "no error"
    // against the expected message. Other exception types pass through and fail the test.
    static std::string ErrorOfReading(const RegistryValue& value) {
        try {
            ReadStored(value);
        } catch (const Platform::RegistryError& error) {
            return error.what();
        }
        return "no error";
    }

    // Compares whole entries: closing "Software\\Test" is not counted when
    // "Software\\Test\\Section" is closed.
    static long Count(const std::string& entry) {
        const auto& journal = Platform::Fakes::Journal;
        return std::count(journal.begin(), journal.end(), entry);
    }
};

} // namespace

TEST_F(RegIniFileTest, TextValuesReadAsStoredUpToTheirFirstZero) {
    struct Case {
        const char* Shows;
        RegistryValue Stored;
        std::string Read;
    };
    // The s suffix keeps the zeros inside a literal: "ab\0cd\0"s stores six bytes, of which "ab"
    // is read. Without it the literal would end at its first zero, which is why the unterminated
    // case has none.
    const Case cases[] = {
        {"string with its terminating zero", {TypeString, "C:\\Bureau\0"s}, "C:\\Bureau"},
        {"string without a terminating zero", {TypeString, "C:\\Bureau"}, "C:\\Bureau"},
        {"cut at the first zero", {TypeString, "ab\0cd\0"s}, "ab"},
        {"bytes above 127 kept", {TypeString, "C:\\\xc9t\xe9\0"s}, "C:\\\xc9t\xe9"},
        {"expandable string not expanded", {TypeExpandString, "%HOME%\\x\0"s}, "%HOME%\\x"},
        {"a lone zero", {TypeString, "\0"s}, ""},
        {"a string of size 0", {TypeString, ""}, ""},
        {"size 0 of another type is no error", {TypeDword, ""}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadStored(c.Stored), c.Read) << c.Shows;
}

TEST_F(RegIniFileTest, OtherTypesAndFailedReadsRaiseWithTheValueName) {
    struct Case {
        const char* Shows;
        RegistryValue Stored;
        std::string Error;
    };
    // A third field of true makes the read fail. The dword that has it must give the read message,
    // not the type message, which fixes the order of the two checks. The binary value holds plain
    // text, so it is its type that is refused, not its content.
    const Case cases[] = {
        {"dword", {TypeDword, "\x01\0\0\0"s}, "Type de données incorrect pour 'Desktop'"},
        {"binary", {TypeBinary, "C:\\"}, "Type de données incorrect pour 'Desktop'"},
        {"string whose read fails",
         {TypeString, "C:\\\0"s, true},
         "Echec à l'obtention des données pour 'Desktop'"},
        {"the read comes before the type check",
         {TypeDword, "\x01\0\0\0"s, true},
         "Echec à l'obtention des données pour 'Desktop'"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOfReading(c.Stored), c.Error) << c.Shows;
}

TEST_F(RegIniFileTest, MissingSectionOrValueGivesTheDefaultAndCreatesNothing) {
    {
        const Platform::TRegIniFile file("Software\\Test");
        EXPECT_EQ(file.ReadString("Shell Folders", "Desktop", "default"), "default");
        // Added while the file object is open: the first read met no section, the next one meets
        // the section without the value.
        Platform::Fakes::Registry["Software\\Test\\Shell Folders"]["Start Menu"] = {TypeString,
                                                                                    "C:\\Menu"};
        EXPECT_EQ(file.ReadString("Shell Folders", "Desktop", "default"), "default");
        // Section and value names are found whatever their case.
        EXPECT_EQ(file.ReadString("shell folders", "START MENU", "default"), "C:\\Menu");
    }
    // Two keys: "Software\\Test", made by the file object, and the section this test stored
    // itself.
    EXPECT_EQ(Platform::Fakes::Registry.size(), 2u) << "only the key itself was created";
    EXPECT_TRUE(Platform::Fakes::Registry.contains("Software\\Test"));
}

TEST_F(RegIniFileTest, KeyCreatedOnceAndEverySectionClosedAgainAlsoWhenRaising) {
    {
        const Platform::TRegIniFile file("Software\\Test");
        Platform::Fakes::Registry["Software\\Test\\Section"]["Good"] = {TypeString, "x"};
        Platform::Fakes::Registry["Software\\Test\\Section"]["Bad"] = {TypeDword, "\0\0\0\0"s};
        file.ReadString("Section", "Good", "");
        // The value is refused after its section was opened, so the close counted below must also
        // happen while the exception leaves ReadString.
        EXPECT_THROW(file.ReadString("Section", "Bad", ""), Platform::RegistryError);
        file.ReadString("Missing", "Good", "");
        // The key stays open from one read to the next. The inner block ends the object's life,
        // and only then is its single close expected.
        EXPECT_EQ(Count("Registry.Close Software\\Test"), 0);
    }
    EXPECT_EQ(Count("Registry.Create Software\\Test"), 1);
    // One for "Good" and one for "Bad": a section is opened again for each read.
    EXPECT_EQ(Count("Registry.Open Software\\Test\\Section"), 2);
    EXPECT_EQ(Count("Registry.Close Software\\Test\\Section"), 2);
    EXPECT_EQ(Count("Registry.Open Software\\Test\\Missing"), 1);
    EXPECT_EQ(Count("Registry.Close Software\\Test"), 1);
}
