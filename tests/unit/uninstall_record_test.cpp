// The uninstall record: written and read back whole, every malformed record refused (nothing is
// removed on a record read in part), a second install's record keeping the first one's folders
// and the files it did not write again, and the CRC-32 of a file as the record takes it.
#include "installer/UninstallRecord.h"
#include "tests/support/sandbox.h"
#include <gtest/gtest.h>

namespace {

const UninstallRecord Sample{
    {{"QUESTION.TXT", 20, 0x0123abcd}, {"images\\logo été.gif", 0, 0}},
    {"C:\\Program files\\Tirvo\\Vardeline\\images", "C:\\Program files\\Tirvo"},
    {"C:\\ProgramData\\Start Menu\\Programs\\Tirvo\\Tirvo.lnk"}};

} // namespace

TEST(UninstallRecord, ATextOfOneEntryALineReadBackWhole) {
    const std::string text = FormatRecord(Sample);
    EXPECT_EQ(text, "Vardeline uninstall record 1\n"
                    "file\t20\t0123abcd\tQUESTION.TXT\n"
                    "file\t0\t00000000\timages\\logo été.gif\n"
                    "folder\tC:\\Program files\\Tirvo\\Vardeline\\images\n"
                    "folder\tC:\\Program files\\Tirvo\n"
                    "link\tC:\\ProgramData\\Start Menu\\Programs\\Tirvo\\Tirvo.lnk\n");
    UninstallRecord read;
    ASSERT_TRUE(ParseRecord(text, read));
    EXPECT_EQ(read, Sample);
    // Written on Windows by an editor, its lines end with CR LF.
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_TRUE(ParseRecord(crlf, read));
    EXPECT_EQ(read, Sample);
}

TEST(UninstallRecord, AnyMalformedRecordIsRefusedWhole) {
    const std::string head = "Vardeline uninstall record 1\n";
    struct Case {
        const char* Shows;
        std::string Text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"another first line", "Vardeline uninstall record 2\nfile\t1\t00000000\ta\n"},
        {"a last line without its break", head + "file\t1\t00000000\ta"},
        {"an unknown kind", head + "registry\tHKLM\\x\n"},
        {"a size that is no number", head + "file\tten\t00000000\ta\n"},
        {"a size beyond 32 bits", head + "file\t4294967296\t00000000\ta\n"},
        {"a CRC of seven digits", head + "file\t1\t0000000\ta\n"},
        {"a CRC that is no number", head + "file\t1\t0000000g\ta\n"},
        {"a file path that leaves the folder", head + "file\t1\t00000000\t..\\x.dll\n"},
        {"a rooted file path", head + "file\t1\t00000000\t\\Windows\\x.dll\n"},
        {"a file path with a drive", head + "file\t1\t00000000\tC:\\Windows\\x.dll\n"},
        {"a folder's name as a file", head + "file\t1\t00000000\timages\\\n"},
        {"a folder that is no full path", head + "folder\tTirvo\n"},
        {"a link that is no full path", head + "link\t..\\Tirvo.lnk\n"},
        {"a file entry missing its path", head + "file\t1\t00000000\n"},
    };
    for (const Case& c : cases) {
        UninstallRecord record;
        EXPECT_FALSE(ParseRecord(c.Text, record)) << c.Shows;
    }
}

TEST(UninstallRecord, ASecondInstallKeepsTheFirstOnesFoldersAndTheFilesItDidNotWriteAgain) {
    UninstallRecord second{{{"question.txt", 25, 7}, {"NEW.TXT", 3, 8}},
                           {"C:\\Program files\\Tirvo\\Vardeline\\images"},
                           {"C:\\l.lnk"}};
    KeepEarlierEntries(second, Sample);
    // The second install's entry for a name wins, whatever its case; the first one's other
    // file and folder are kept; its links are not: the second install's record names its own.
    EXPECT_EQ(second,
              (UninstallRecord{
                  {{"question.txt", 25, 7}, {"NEW.TXT", 3, 8}, {"images\\logo été.gif", 0, 0}},
                  {"C:\\Program files\\Tirvo\\Vardeline\\images", "C:\\Program files\\Tirvo"},
                  {"C:\\l.lnk"}}));
}

TEST(UninstallRecord, TheFileIsReplacedWholeAndTheCrcIsTheStandardOne) {
    Sandbox box;
    box.Write("old.dat", "Vardeline uninstall record 1\nfolder\tC:\\old\n");
    ASSERT_TRUE(WriteRecordFile(box.Path("old.dat"), Sample));
    UninstallRecord read;
    ASSERT_TRUE(ReadRecordFile(box.Path("old.dat"), read));
    EXPECT_EQ(read, Sample);
    EXPECT_EQ(box.TopNames(), std::vector<std::string>{"old.dat"}) << "no file left beside it";
    EXPECT_FALSE(ReadRecordFile(box.Path("missing.dat"), read));

    // The CRC-32 check value of the format (ISO-HDLC), and a file longer than one read.
    box.Write("check.txt", "123456789");
    uint32_t crc = 0;
    ASSERT_TRUE(FileCrc32(box.Path("check.txt"), crc));
    EXPECT_EQ(crc, 0xCBF43926u);
    box.Write("long.bin", std::string(40000, 'a'));
    ASSERT_TRUE(FileCrc32(box.Path("long.bin"), crc));
    EXPECT_EQ(crc, 0xF3DDB8F7u); // zlib.crc32
    EXPECT_FALSE(FileCrc32(box.Path("missing.bin"), crc));
}
