// The transparent label: the parent's background, then the caption centred on one line.
// The caption is the window's text, so that it can be read from outside (WM_GETTEXT).
#include "platform/ui/win32/controls.h"
#include "platform/win32/wide.h"

namespace Ui::Win32 {

namespace {
const WindowClass LabelClass{L"VardelineLabel", IDC_ARROW};
} // namespace

Win32Label::Win32Label(HWND parent, const LabelModel& model)
    : Font(model.Font), Colour(ColourRef(model.Font.Colour)) {
    CreateNative(LabelClass, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent, model.Bounds,
                 model.Caption);
}

void Win32Label::SetCaption(const std::string& caption) {
    ::SetWindowTextW(Hwnd(), Platform::Wide(caption.c_str()).c_str());
    ::InvalidateRect(Hwnd(), nullptr, FALSE);
}

void Win32Label::Repaint() {
    ::InvalidateRect(Hwnd(), nullptr, FALSE);
    ::UpdateWindow(Hwnd());
}

LRESULT Win32Label::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        const BufferedPaint paint(Hwnd());
        PaintParentBackground(Hwnd(), paint.Dc());
        wchar_t caption[256];
        ::GetWindowTextW(Hwnd(), caption, 256);
        DrawCentredText(paint.Dc(), caption, paint.Client(), Font.For(Hwnd()), Colour, DT_TOP);
        return 0;
    }
    default: return NativeWindow::OnMessage(message, wParam, lParam);
    }
}

} // namespace Ui::Win32
