// The window toolkit's Win32 controls under Wine: the borderless form, the speed button's
// clicks and focus, what labels and the progress bar hold, the image sized to the logo, the
// logo's frames and delays as GDI+ decodes them, and the fonts the system gives for the
// installer's faces and heights.
#include "platform/ui/win32/picture.h"
#include "platform/ui/win32/single_instance.h"
#include "platform/ui/win32/toolkit.h"
#include <windows.h>

#include <algorithm>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <set>

namespace {

// The control hands out its window as an untyped handle; the cast lets a test ask Win32 itself
// what the window is, rather than trust the toolkit's own account.
HWND HwndOf(const Ui::Control& control) {
    return reinterpret_cast<HWND>(control.Handle());
}

// Dispatches the thread's messages until done() holds or two seconds have passed.
template <typename Done> bool PumpUntil(Done done) {
    // The unsigned subtraction below stays right when the tick count wraps to zero, so a start
    // just before the wrap still gives a small elapsed time.
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > 2000) return false;
        MSG message;
        // The queue is emptied before done() and the time limit are looked at again, so a window
        // that never validates its paint area would keep this loop going past the two seconds.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(5);
    }
    return true;
}

// The bytes come from the RCDATA resource LOGO of the running test program, which must therefore
// be linked with it. A missing resource is reported with EXPECT, since ASSERT cannot be used in a
// function that returns a value, and the empty picture then stops the callers at their own ASSERT
// on the frames.
Ui::Win32::Picture DecodeLogo(UINT dpi) {
    const HMODULE program = GetModuleHandleA(nullptr);
    const HRSRC found = FindResourceA(program, "LOGO", RT_RCDATA);
    EXPECT_NE(found, nullptr);
    if (found == nullptr) return {};
    // The locked pointer refers to the module's own memory and stays valid while the program is
    // loaded, so nothing is freed here.
    return Ui::Win32::DecodePicture(LockResource(LoadResource(program, found)),
                                    SizeofResource(program, found), RGB(1, 2, 3), dpi);
}

// GoogleTest builds a new fixture for each test. Members are made in the order declared and
// destroyed in reverse, so Application is ready before Toolkit and outlives it; the controls are
// locals of the test body and end before both.
class ToolkitTest : public ::testing::Test {
  protected:
    Ui::Win32::Application Application; // COM and the common controls, as in the program
    Ui::Win32::Win32Toolkit Toolkit;
};

TEST_F(ToolkitTest, TheFormIsABorderlessWindowCentredWhenShownThatReportsItsPaints) {
    // Declared before the form, whose callback holds it by reference, so that it is still alive
    // when the form is destroyed.
    int paints = 0;
    const auto form = Toolkit.CreateForm({330, 251, [&] { paints++; }});
    const HWND window = HwndOf(*form);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    // WS_CAPTION is itself two bits, WS_BORDER and WS_DLGFRAME; the check passes only if no bit of
    // the whole mask is set.
    EXPECT_FALSE(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_BORDER));
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 330);
    EXPECT_EQ(client.bottom, 251);

    form->Show();
    RECT place;
    GetWindowRect(window, &place);
    // Centred on the full primary screen, taskbar included, with the half pixel dropped: on 1024 x
    // 768 the place is (1024 - 330) / 2 = 347 and (768 - 251) / 2 = 258.
    EXPECT_EQ(place.left, (GetSystemMetrics(SM_CXSCREEN) - 330) / 2);
    EXPECT_EQ(place.top, (GetSystemMetrics(SM_CYSCREEN) - 251) / 2);
    // Windows gives out WM_PAINT only when the queue holds nothing else, so the count may still be
    // zero right after Show() and needs the pump.
    EXPECT_TRUE(PumpUntil([&] { return paints > 0; }));
}

TEST_F(ToolkitTest, ASpeedButtonClicksOnlyWhenEnabledAndReleasedOverItAndNeverTakesTheFocus) {
    const auto form = Toolkit.CreateForm({330, 251, [] {}});
    const auto panel = Toolkit.CreatePanel(*form, {{0, 0, 329, 249}, 2});
    int clicks = 0;
    const auto button = Toolkit.CreateSpeedButton(
        *panel, {{16, 184, 81, 25}, "QUITTER", {"MS Sans Serif", 13, Ui::Navy, true}, false, [&] {
                     clicks++;
                 }});
    const HWND window = HwndOf(*button);
    // The button is 81 wide, so a release at x = 5 is over it and one at x = 200 is outside.
    // SendMessage runs the window procedure before it returns, so clicks can be read at once. It
    // also skips the system's own blocking of mouse input to disabled windows, which leaves the
    // refusal to the control.
    const auto press = [&](int releaseX) {
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(releaseX, 5));
    };
    form->Show();

    SendMessageA(window, BM_CLICK, 0, 0);
    press(5);
    EXPECT_EQ(clicks, 0) << "disabled";
    button->SetEnabled(true);
    EXPECT_TRUE(IsWindowEnabled(window));
    SendMessageA(window, BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    press(5);
    EXPECT_EQ(clicks, 2);
    press(200);
    EXPECT_EQ(clicks, 2) << "released outside";
    // A standard push button takes the focus on the mouse press, so this is checked after several
    // presses while enabled.
    EXPECT_NE(GetFocus(), window);
    // The cursor belongs to the window class, and LoadCursor returns the same shared handle for a
    // system cursor each time, so the handles can be compared directly.
    EXPECT_EQ(GetClassLongPtrA(window, GCLP_HCURSOR),
              reinterpret_cast<LONG_PTR>(LoadCursorA(nullptr, IDC_HAND)));
}

// Enter and Escape pressed in the form click the enabled button that answers each key.
TEST_F(ToolkitTest, EnterAndEscapeClickTheirButtonsOnlyWhenEnabled) {
    const auto form = Toolkit.CreateForm({330, 251, [] {}});
    const auto panel = Toolkit.CreatePanel(*form, {{0, 0, 329, 249}, 2});
    const Ui::FontModel font{"MS Sans Serif", 13, Ui::Navy, true};
    std::string clicked;
    const auto lancer = Toolkit.CreateSpeedButton(
        *panel,
        {{16, 184, 81, 25}, "LANCER", font, false, [&] { clicked += "L"; }, Ui::ButtonKey::Enter});
    const auto quitter = Toolkit.CreateSpeedButton(*panel, {{232, 184, 81, 25},
                                                            "QUITTER",
                                                            font,
                                                            false,
                                                            [&] { clicked += "Q"; },
                                                            Ui::ButtonKey::Escape});
    // Enabled from the start and given no key: a space, tab or S that reached it would add an "S"
    // to the string.
    const auto site = Toolkit.CreateSpeedButton(
        *panel, {{104, 184, 121, 25}, "SITE WEB", font, true, [&] { clicked += "S"; }});
    form->Show();
    // The key goes to the form's window, not to a button, as the speed buttons never hold the
    // focus.
    const auto press = [&](WPARAM key) { SendMessageW(HwndOf(*form), WM_KEYDOWN, key, 0); };

    press(VK_ESCAPE);
    press(VK_RETURN);
    EXPECT_EQ(clicked, "") << "disabled buttons do not answer";
    lancer->SetEnabled(true);
    quitter->SetEnabled(true);
    // Escape is sent before Enter, so the string also shows the order: "Q" first, then "L".
    for (const WPARAM key :
         {WPARAM(VK_ESCAPE), WPARAM(VK_RETURN), WPARAM(VK_SPACE), WPARAM(VK_TAB), WPARAM('S')})
        press(key);
    EXPECT_EQ(clicked, "QL") << "Escape, Enter, and nothing for the other keys";
}

TEST(SingleInstanceTest, OnlyTheFirstHolderOfTheNameIsFirstUntilItEnds) {
    const wchar_t* name = L"Local\\Vardeline.Test.SingleInstance";
    {
        // Both holders end with this block, second before first, so the name is free when it is
        // asked for again below.
        const Ui::Win32::SingleInstance first(name);
        EXPECT_TRUE(first.IsFirst());
        const Ui::Win32::SingleInstance second(name);
        EXPECT_FALSE(second.IsFirst());
        EXPECT_FALSE(Ui::Win32::ShowRunningForm(0)) << "no installer window to show";
    }
    const Ui::Win32::SingleInstance again(name);
    EXPECT_TRUE(again.IsFirst()) << "the mark ends with its holder";
}

// A move to a screen of 144 DPI: the form takes the suggested place at its design size times
// 1.5, and every control, the progress bar and the image included, its place times 1.5.
TEST_F(ToolkitTest, OnADpiChangeTheFormAndEveryControlArePlacedAgainScaled) {
    const auto form = Toolkit.CreateForm({330, 251, [] {}});
    const auto panel = Toolkit.CreatePanel(*form, {{0, 0, 329, 249}, 2});
    const auto label = Toolkit.CreateLabel(
        *panel, {{8, 120, 313, 17}, "Installation en cours...", {"Arial", 16, Ui::Red, false}});
    const auto progress = Toolkit.CreateProgressBar(*panel, {{16, 152, 297, 17}, 0, 100, 0});
    const auto image = Toolkit.CreateImage(*panel, {108, 16, "LOGO"});
    form->Show();
    // 330 * 1.5 = 495 exactly; 251 * 1.5 = 376.5, taken as 377.
    RECT suggested{40, 30, 40 + 495, 30 + 377};
    // The message carries the new DPI in both words of wParam and a pointer to the rectangle in
    // lParam. It is sent, not posted, so the local rectangle is still alive while it is handled.
    SendMessageW(HwndOf(*form), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    // GetWindowRect answers in screen coordinates; mapping the rectangle's two corners into the
    // parent's client area gives the units in which the controls were placed.
    const auto placeIn = [](const Ui::Control& control) {
        RECT place;
        const HWND window = HwndOf(control);
        GetWindowRect(window, &place);
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&place), 2);
        return std::vector<LONG>{place.left, place.top, place.right - place.left,
                                 place.bottom - place.top};
    };
    RECT formPlace;
    GetWindowRect(HwndOf(*form), &formPlace);
    EXPECT_EQ((std::vector<LONG>{formPlace.left, formPlace.top, formPlace.right - formPlace.left,
                                 formPlace.bottom - formPlace.top}),
              (std::vector<LONG>{40, 30, 495, 377}));
    // Halves round up: 329 * 1.5 = 493.5 gives 494, and 249 * 1.5 = 373.5 gives 374.
    EXPECT_EQ(placeIn(*panel), (std::vector<LONG>{0, 0, 494, 374}));
    EXPECT_EQ(placeIn(*label), (std::vector<LONG>{12, 180, 470, 26}));
    EXPECT_EQ(placeIn(*progress), (std::vector<LONG>{24, 228, 446, 26}));
    // The image was created with a position only, so its size comes from the logo: 102 x 59
    // becomes 153 x 88.5, rounded to 89.
    EXPECT_EQ(placeIn(*image), (std::vector<LONG>{162, 24, 153, 89}));
}

TEST_F(ToolkitTest, LabelsAndTheProgressBarHoldWhatTheyAreGiven) {
    const auto form = Toolkit.CreateForm({330, 251, [] {}});
    const auto panel = Toolkit.CreatePanel(*form, {{0, 0, 329, 249}, 2});
    const auto label = Toolkit.CreateLabel(
        *panel, {{8, 120, 313, 17}, "Installation en cours...", {"Arial", 16, Ui::Red, false}});
    const auto progress = Toolkit.CreateProgressBar(*panel, {{16, 152, 297, 17}, 0, 100, 0});
    form->Show();

    label->SetCaption("Installation terminée.");
    label->Repaint();
    wchar_t text[64];
    // The caption goes in as a narrow string and is read back wide, so the é checks the conversion
    // as well.
    GetWindowTextW(HwndOf(*label), text, 64);
    EXPECT_STREQ(text, L"Installation terminée.");
    progress->SetPosition(66);
    progress->Repaint();
    EXPECT_EQ(SendMessageA(HwndOf(*progress), PBM_GETPOS, 0, 0), 66);
    // With FALSE the message returns the upper limit of the range; TRUE would return the lower
    // one.
    EXPECT_EQ(SendMessageA(HwndOf(*progress), PBM_GETRANGE, FALSE, 0), 100);
}

TEST_F(ToolkitTest, TheImageTakesTheSizeOfItsPicture) {
    const auto form = Toolkit.CreateForm({330, 251, [] {}});
    const auto panel = Toolkit.CreatePanel(*form, {{0, 0, 329, 249}, 2});
    const auto image = Toolkit.CreateImage(*panel, {108, 16, "LOGO"});
    RECT place;
    GetClientRect(HwndOf(*image), &place);
    EXPECT_EQ(place.right, 102);
    EXPECT_EQ(place.bottom, 59);
}

// A bitmap's pixels as 0xAARRGGBB, row after row from the top.
std::vector<uint32_t> PixelsOf(HBITMAP bitmap) {
    BITMAP info;
    GetObjectW(bitmap, sizeof info, &info);
    BITMAPINFO format{};
    // The negative height asks for rows from the top down. At 32 bits a pixel the rows have no
    // padding, so width times height elements hold them exactly.
    format.bmiHeader = {
        sizeof format.bmiHeader, info.bmWidth, -info.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> pixels(size_t(info.bmWidth) * info.bmHeight);
    const HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return pixels;
}

TEST(PictureTest, TheLogoHasThirtyOneFramesOfZeroThreeOrFourHundredths) {
    const auto picture = DecodeLogo(96);
    const auto& frames = picture.Frames;
    ASSERT_EQ(frames.size(), 31u);
    const SIZE size = Ui::Win32::PictureSize(frames);
    EXPECT_EQ(size.cx, 102);
    EXPECT_EQ(size.cy, 59);
    EXPECT_EQ(picture.DesignSize.cx, 102);
    EXPECT_EQ(picture.DesignSize.cy, 59);
    EXPECT_EQ(frames[0].DelayMs, UINT(USER_TIMER_MINIMUM)) << "0 hundredths: the shortest";
    // GIF delays count hundredths of a second, so 3 and 4 come as 30 and 40 ms.
    for (const auto& frame : frames)
        EXPECT_TRUE(frame.DelayMs == USER_TIMER_MINIMUM || frame.DelayMs == 30 ||
                    frame.DelayMs == 40)
            << frame.DelayMs;
    // 13 is the text's length without its terminator; data that cannot be decoded gives no frames.
    EXPECT_TRUE(Ui::Win32::DecodePicture("not a picture", 13, 0, 96).Frames.empty());
    // After the first, each frame of the file holds only what changed; every frame as it is
    // shown is whole: the navy badge all there, the corners still transparent.
    const auto navyIn = [](const std::vector<uint32_t>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(),
                             [](uint32_t pixel) { return (pixel & 0xFFFFFF) == 0x000080; });
    };
    const std::vector<uint32_t> first = PixelsOf(frames[0].Bitmap.get());
    for (size_t i = 1; i < frames.size(); i++) {
        const std::vector<uint32_t> pixels = PixelsOf(frames[i].Bitmap.get());
        // Multiplying first keeps the integer division from making 9 / 10 zero: with 1000 navy
        // pixels in the first frame, a later one needs more than 900.
        EXPECT_GT(navyIn(pixels), navyIn(first) * 9 / 10) << "frame " << i;
        EXPECT_EQ(pixels.front(), first.front()) << "frame " << i << ": its top-left corner";
    }
}

// The logo drawn larger for a screen of more DPI: its size is the design's times dpi / 96,
// rounded, and a smooth filter gives it colours between those of the GIF's own pixels.
TEST(PictureTest, AtMoreDpiTheLogoIsDrawnLargerAndSmoothed) {
    const auto Colours = [](HBITMAP bitmap) {
        std::set<uint32_t> colours;
        for (const uint32_t pixel : PixelsOf(bitmap)) colours.insert(pixel & 0xFFFFFF);
        return colours;
    };
    const auto design = DecodeLogo(96);
    ASSERT_FALSE(design.Frames.empty());
    const auto own = Colours(design.Frames.back().Bitmap.get());
    struct Case {
        UINT Dpi;
        LONG Width;
        LONG Height;
    };
    // 102 x 59 times 1.5 is 153 x 88.5, rounded to 89; times 2 it is 204 x 118.
    for (const Case& c : {Case{144, 153, 89}, Case{192, 204, 118}}) {
        const auto scaled = DecodeLogo(c.Dpi);
        ASSERT_EQ(scaled.Frames.size(), 31u) << c.Dpi;
        const SIZE size = Ui::Win32::PictureSize(scaled.Frames);
        EXPECT_EQ(size.cx, c.Width) << c.Dpi;
        EXPECT_EQ(size.cy, c.Height) << c.Dpi;
        EXPECT_EQ(scaled.DesignSize.cx, 102) << "the layout stays in 96-DPI units";
        // Counts the colours missing from the unscaled last frame; enlarging by repeating pixels
        // would leave this at zero.
        size_t blended = 0;
        for (const uint32_t colour : Colours(scaled.Frames.back().Bitmap.get()))
            blended += own.count(colour) == 0;
        EXPECT_GT(blended, 10u) << c.Dpi << ": colours a pixel copy would not make";
    }
}

// Heights are asked in 96-DPI pixels and come at the screen's DPI.
TEST(FontTest, EachFaceComesAtTheCharacterHeightAskedScaledByDpi) {
    struct Case {
        Ui::FontModel Model;
        UINT Dpi;
        int Height;
    };
    const HDC screen = GetDC(nullptr);
    for (const Case& c :
         {Case{{"Arial", 24, Ui::Navy, false}, 96, 24}, Case{{"Arial", 16, Ui::Red, false}, 96, 16},
          Case{{"MS Sans Serif", 13, Ui::Navy, true}, 96, 13},
          Case{{"Arial", 16, Ui::Red, false}, 144, 24},
          Case{{"MS Sans Serif", 13, Ui::Navy, true}, 192, 26}}) {
        const Ui::FontModel& model = c.Model;
        const auto font = Ui::Win32::CreateUiFont(model, c.Dpi);
        const HGDIOBJ previous = SelectObject(screen, font.get());
        TEXTMETRICA metrics;
        GetTextMetricsA(screen, &metrics);
        char face[LF_FACESIZE];
        GetTextFaceA(screen, sizeof face, face);
        // The font is destroyed at the end of each turn, and GDI must not delete one still
        // selected, so the previous font goes back first.
        SelectObject(screen, previous);
        // Cell height less internal leading is the character height: 16 at 144 DPI must give 24,
        // and 13 at 192 must give 26, within a pixel.
        EXPECT_NEAR(metrics.tmHeight - metrics.tmInternalLeading, c.Height, 1)
            << model.Face << " at " << c.Dpi << " came as " << face;
        EXPECT_EQ(metrics.tmWeight >= FW_BOLD, model.Bold) << face;
        // Puts the face the system really chose into the test report.
        RecordProperty(std::string(model.Face) + " " + std::to_string(c.Height), face);
    }
    ReleaseDC(nullptr, screen);
}

} // namespace
