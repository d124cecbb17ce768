// The installer's switches, one table: the names of the common installers in either case and
// with '/' or '-', the log's path with and without quotes, the silent modes' order, and the
// arguments refused (unknown, malformed, a value where none is taken).
#include "installer/CommandLine.h"
#include <gtest/gtest.h>

TEST(CommandLine, ReadsTheSwitchesAndRefusesTheRest) {
    // A row fills all seven fields in this order. The program's own name is not among the
    // arguments, since a plain word such as "install" is refused.
    struct Case {
        const char* Shows;
        std::vector<std::string> Arguments;
        Visibility Shown;
        // Empty means that no log was asked for. This is unambiguous because a log switch with an
        // empty path, quoted or not, is refused.
        std::string LogPath;
        // Help comes first in each row. Both are bool, so swapped values would still compile.
        bool Help, Uninstall;
        // The refused argument exactly as it was given, with its slash and any value, or empty
        // when all were accepted.
        std::string Rejected;
    };
    using enum Visibility;
    // Repeated switches follow two rules: visibility keeps the quieter mode, while a later log
    // path replaces the earlier one. A refused argument sets nothing itself, so "/SILENT=1" leaves
    // Normal, but switches before it still count: "/SILENT", "/QUIET" gives Silent with "/QUIET"
    // refused.
    const Case cases[] = {
        {"no argument: the window", {}, Normal, "", false, false, ""},
        {"silent", {"/SILENT"}, Silent, "", false, false, ""},
        {"very silent, lower case, with a dash", {"-verysilent"}, VerySilent, "", false, false, ""},
        {"/S is very silent", {"/s"}, VerySilent, "", false, false, ""},
        {"a later /SILENT keeps /VERYSILENT",
         {"/VERYSILENT", "/SILENT"},
         VerySilent,
         "",
         false,
         false,
         ""},
        {"/SUPPRESSMSGBOXES accepted alone", {"/SuppressMsgBoxes"}, Normal, "", false, false, ""},
        {"a log's path as the system hands it",
         {"/LOG=C:\\a b\\x.log"},
         Normal,
         "C:\\a b\\x.log",
         false,
         false,
         ""},
        {"a log's path still quoted",
         {"-log=\"C:\\x.log\""},
         Normal,
         "C:\\x.log",
         false,
         false,
         ""},
        {"the last log wins", {"/LOG=a", "/LOG=b"}, Normal, "b", false, false, ""},
        {"help by /?", {"/?"}, Normal, "", true, false, ""},
        {"help by -HELP", {"-Help"}, Normal, "", true, false, ""},
        {"a quiet uninstall",
         {"/UNINSTALL", "/VERYSILENT", "/LOG=u.log"},
         VerySilent,
         "u.log",
         false,
         true,
         ""},
        {"an unknown switch", {"/SILENT", "/QUIET"}, Silent, "", false, false, "/QUIET"},
        {"a word that is no switch", {"install"}, Normal, "", false, false, "install"},
        {"a lone slash", {"/"}, Normal, "", false, false, "/"},
        {"a log without a path", {"/LOG"}, Normal, "", false, false, "/LOG"},
        {"a log with an empty path", {"/LOG="}, Normal, "", false, false, "/LOG="},
        {"a log with empty quotes", {"/LOG=\"\""}, Normal, "", false, false, "/LOG=\"\""},
        {"a value where none is taken", {"/SILENT=1"}, Normal, "", false, false, "/SILENT=1"},
        {"a switch's name with more after it",
         {"/SILENTLY"},
         Normal,
         "",
         false,
         false,
         "/SILENTLY"},
        {"the first refused is named", {"/X", "/Y"}, Normal, "", false, false, "/X"},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.Arguments);
        // EXPECT lets the remaining fields and rows run after a mismatch, and the row's label in
        // the message tells which one failed.
        EXPECT_EQ(line.Shown, c.Shown) << c.Shows;
        EXPECT_EQ(line.LogPath, c.LogPath) << c.Shows;
        EXPECT_EQ(line.Help, c.Help) << c.Shows;
        EXPECT_EQ(line.Uninstall, c.Uninstall) << c.Shows;
        EXPECT_EQ(line.Rejected, c.Rejected) << c.Shows;
        // Quiet has no column of its own. It must be true for both silent modes and follow
        // visibility alone, so help or a refused argument with Normal is not quiet.
        EXPECT_EQ(line.Quiet(), c.Shown != Normal) << c.Shows;
    }
}
