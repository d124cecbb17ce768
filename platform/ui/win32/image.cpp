// The image: sizes itself to its picture and animates it on a timer of its own, each frame
// staying for its delay, looping without end. The frames are drawn at the window's DPI, and
// drawn again from the resource when that changes.
#include "platform/ui/win32/controls.h"
#include "platform/ui/win32/dpi.h"
#include "platform/win32/wide.h"

namespace Ui::Win32 {

namespace {
const WindowClass ImageClass{L"VardelineImage", IDC_ARROW};
constexpr UINT_PTR FrameTimer = 1;
} // namespace

// Decodes before creating the window, because the window takes its size from the picture. With no
// such resource the data stays null and its size 0.
Win32Image::Win32Image(HWND parent, const ImageModel& model) {
    const HMODULE program = ::GetModuleHandleW(nullptr);
    const HRSRC found = ::FindResourceW(program, Platform::Wide(model.Picture).c_str(), RT_RCDATA);
    const HGLOBAL loaded = found ? ::LoadResource(program, found) : nullptr;
    if (loaded != nullptr) {
        PictureData = ::LockResource(loaded);
        PictureBytes = ::SizeofResource(program, found);
    }
    // The image has no window of its own yet, so the parent's DPI serves; FollowDpi later compares
    // it with the image's own.
    FramesDpi = DpiOf(parent);
    Picture picture =
        DecodePicture(PictureData, PictureBytes, ::GetSysColor(COLOR_BTNFACE), FramesDpi);
    Frames = std::move(picture.Frames);
    CreateNative(ImageClass, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent,
                 {model.Left, model.Top, int(picture.DesignSize.cx), int(picture.DesignSize.cy)},
                 "");
    // A single frame needs no timer: Current is already 0.
    if (Frames.size() > 1) StartFrame(0);
}

void Win32Image::FollowDpi() {
    const UINT dpi = DpiOf(Hwnd());
    if (dpi == FramesDpi) return;
    FramesDpi = dpi;
    Frames = DecodePicture(PictureData, PictureBytes, ::GetSysColor(COLOR_BTNFACE), dpi).Frames;
    // The new list may be shorter than the old one, so the index is checked before Paint uses it.
    if (Current >= Frames.size()) Current = 0;
}

// Needs index below Frames.size(). Setting a timer again under the same id replaces the running
// one, so each frame waits its own DelayMs.
void Win32Image::StartFrame(std::size_t index) {
    Current = index;
    ::SetTimer(Hwnd(), FrameTimer, Frames[index].DelayMs, nullptr);
    ::InvalidateRect(Hwnd(), nullptr, FALSE);
}

void Win32Image::Paint() {
    PAINTSTRUCT paint;
    const HDC screen = ::BeginPaint(Hwnd(), &paint);
    // Comes before the frames are read, since it may replace the whole list.
    FollowDpi();
    if (!Frames.empty()) {
        const SIZE size = PictureSize(Frames);
        const HDC memory = ::CreateCompatibleDC(screen);
        const HGDIOBJ previous = ::SelectObject(memory, Frames[Current].Bitmap.get());
        ::BitBlt(screen, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, previous);
        ::DeleteDC(memory);
    }
    ::EndPaint(Hwnd(), &paint);
}

LRESULT Win32Image::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(); return 0;
    case WM_TIMER:
        // Wraps after the last frame: with 3 frames, index 2 gives (2 + 1) % 3 = 0. An empty list
        // would make this a division by zero.
        if (wParam == FrameTimer && !Frames.empty()) StartFrame((Current + 1) % Frames.size());
        return 0;
    default: return NativeWindow::OnMessage(message, wParam, lParam);
    }
}

} // namespace Ui::Win32
