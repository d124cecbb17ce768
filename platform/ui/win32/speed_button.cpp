// The flat speed button. It never takes the focus (nothing here calls SetFocus and it is
// not a tab stop), shows its frame only while the mouse is over it (raised) or pressing it
// (sunken), and has the hand cursor. Disabled, it draws an engraved caption and ignores the
// mouse. A click is a release of the left button over the button after a press on it, or
// BM_CLICK as for a standard button, or the button's key pressed in the form.
#include "platform/application.h"
#include "platform/ui/win32/controls.h"
#include "platform/ui/win32/dpi.h"
#include <windowsx.h>

namespace Ui::Win32 {

namespace {
const WindowClass SpeedButtonClass{L"VardelineSpeedButton", IDC_HAND};

WPARAM VirtualKey(ButtonKey key) {
    switch (key) {
    case ButtonKey::Enter: return VK_RETURN;
    case ButtonKey::Escape: return VK_ESCAPE;
    case ButtonKey::None: break;
    }
    return 0;
}

bool PointIsInside(HWND window, LPARAM lParam) {
    RECT area;
    ::GetClientRect(window, &area);
    return ::PtInRect(&area, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}
} // namespace

Win32SpeedButton::Win32SpeedButton(HWND parent, const SpeedButtonModel& model)
    : Font(model.Font), Colour(ColourRef(model.Font.Colour)), OnClick(model.OnClick),
      Key(VirtualKey(model.Key)) {
    CreateNative(SpeedButtonClass,
                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (model.Enabled ? 0 : WS_DISABLED),
                 parent, model.Bounds, model.Caption);
}

void Win32SpeedButton::SetEnabled(bool enabled) {
    ::EnableWindow(Hwnd(), enabled);
}

void Win32SpeedButton::SetLook(bool hot, bool pressed) {
    if (hot == Hot && pressed == Pressed) return;
    Hot = hot;
    Pressed = pressed;
    ::InvalidateRect(Hwnd(), nullptr, FALSE);
}

void Win32SpeedButton::Click() {
    // Messages posted to a disabled window still arrive; a disabled button does nothing.
    if (::IsWindowEnabled(Hwnd())) Platform::RunEventHandler(OnClick);
}

void Win32SpeedButton::Paint() {
    const BufferedPaint paint(Hwnd());
    const HDC dc = paint.Dc();
    RECT area = paint.Client();
    PaintParentBackground(Hwnd(), dc);
    const bool enabled = ::IsWindowEnabled(Hwnd());
    // The frame's one line and the caption's one-pixel shifts of the 96-DPI design.
    const int pixel = Scaled(1, DpiOf(Hwnd()));
    if (enabled && (Pressed || Hot)) {
        RECT ring = area;
        for (int line = 0; line < pixel; line++) {
            ::DrawEdge(dc, &ring, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
            ::InflateRect(&ring, -1, -1);
        }
    }
    wchar_t caption[256];
    ::GetWindowTextW(Hwnd(), caption, 256);
    const HFONT font = Font.For(Hwnd());
    if (enabled) {
        if (Pressed) ::OffsetRect(&area, pixel, pixel);
        DrawCentredText(dc, caption, area, font, Colour, DT_VCENTER);
        return;
    }
    ::OffsetRect(&area, pixel, pixel);
    DrawCentredText(dc, caption, area, font, ::GetSysColor(COLOR_BTNHIGHLIGHT), DT_VCENTER);
    ::OffsetRect(&area, -pixel, -pixel);
    DrawCentredText(dc, caption, area, font, ::GetSysColor(COLOR_BTNSHADOW), DT_VCENTER);
}

LRESULT Win32SpeedButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(); return 0;
    case WM_ENABLE:
        Tracking = false;
        Hot = false;
        Pressed = false;
        ::InvalidateRect(Hwnd(), nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
        if (!Hot) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Hwnd(), 0};
            ::TrackMouseEvent(&track);
        }
        SetLook(true, Tracking && PointIsInside(Hwnd(), lParam));
        return 0;
    case WM_MOUSELEAVE: SetLook(false, false); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!::IsWindowEnabled(Hwnd())) return 0;
        Tracking = true;
        ::SetCapture(Hwnd());
        SetLook(true, true);
        return 0;
    case WM_LBUTTONUP: {
        if (!Tracking) return 0;
        const bool inside = PointIsInside(Hwnd(), lParam);
        Tracking = false;
        ::ReleaseCapture();
        SetLook(inside, false);
        if (inside) Click();
        return 0;
    }
    case WM_CAPTURECHANGED:
        Tracking = false;
        SetLook(Hot, false);
        return 0;
    case BM_CLICK: Click(); return 0;
    case ButtonKeyMessage:
        if (Key != 0 && wParam == Key) Click();
        return 0;
    default: return NativeWindow::OnMessage(message, wParam, lParam);
    }
}

} // namespace Ui::Win32
