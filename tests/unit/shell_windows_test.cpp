// The shell's "open" under Wine, whose processes run elevated: a program is started through
// the desktop's shell (reached through COM), or not at all, and the caller is told which;
// without COM on the thread the desktop's shell cannot be reached and nothing may then be
// started with the process's own rights.
#include "platform/com.h"
#include "platform/shell.h"
#include "platform/win32/desktop_shell.h"
#include "tests/support/sandbox.h"
#include <windows.h>

#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(ShellOpenTest, StartsThroughTheDesktopShellOrNothingAndSaysWhich) {
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    ASSERT_TRUE(GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size));
    CloseHandle(token);
    ASSERT_NE(elevation.TokenIsElevated, 0u) << "this test needs an elevated process";

    for (const bool com : {true, false}) {
        SCOPED_TRACE(com ? "COM open" : "no COM");
        std::optional<Platform::ComApartment> apartment;
        if (com) apartment.emplace();
        const Sandbox box;
        const bool started =
            Platform::ShellOpen(0, "cmd.exe", "/c echo opened>out.txt", box.Path().c_str());
        if (!com) {
            EXPECT_FALSE(started) << "no desktop shell without COM";
        }
        // What was started has run by now; nothing was started when the call said so.
        for (int waited = 0; waited < 10000 && started && !box.Exists("out.txt"); waited += 20)
            Sleep(20);
        if (!started) Sleep(2000);
        EXPECT_EQ(box.Exists("out.txt"), started) << "the answer says what was started";
    }
}

} // namespace
