// The shell's "open" under Wine: asked of the desktop's shell first, and of ShellExecuteW in
// this process where that shell offers nothing. Either way the program starts with its
// parameters in its folder; without COM on the thread the desktop's shell cannot be reached
// and the second way alone does it.
#include "platform/com.h"
#include "platform/shell.h"
#include "platform/win32/desktop_shell.h"
#include "tests/support/sandbox.h"
#include <windows.h>

#include <gtest/gtest.h>
#include <optional>

namespace {

// Until the file exists and holds a whole line, at most ten seconds.
bool WaitForLine(const Sandbox& box, const char* name) {
    for (int waited = 0; waited < 10000; waited += 20) {
        if (box.Exists(name) && box.Read(name).find('\n') != std::string::npos) return true;
        Sleep(20);
    }
    return false;
}

TEST(ShellOpenTest, StartsTheProgramWithItsParametersInItsFolderWithOrWithoutTheDesktopShell) {
    struct Case {
        const char* Shows;
        bool Com;
    };
    for (const Case& c : {Case{"COM open: the desktop's shell is asked first", true},
                          Case{"no COM: ShellExecuteW alone", false}}) {
        SCOPED_TRACE(c.Shows);
        std::optional<Platform::ComApartment> com;
        if (c.Com) com.emplace();
        const bool desktop = Platform::OpenThroughDesktopShell(L"cmd.exe", L"/c exit", L"");
        if (c.Com) {
            RecordProperty("the desktop's shell answers", desktop ? "yes" : "no");
        } else {
            EXPECT_FALSE(desktop) << "no desktop shell without COM";
        }
        const Sandbox box;
        Platform::ShellOpen(0, "cmd.exe", "/c echo opened>out.txt", box.Path().c_str());
        ASSERT_TRUE(WaitForLine(box, "out.txt")) << "the program did not run in its folder";
        EXPECT_EQ(box.Read("out.txt").substr(0, 6), "opened");
    }
}

} // namespace
