// The panel: the button-face colour with a raised bevel; it also paints itself for
// WM_PRINTCLIENT, which is how the transparent controls on it draw what lies behind them.
#include "platform/ui/win32/controls.h"
#include "platform/ui/win32/dpi.h"

namespace Ui::Win32 {

namespace {
const WindowClass PanelClass{L"VardelinePanel", IDC_ARROW};

void FillStrip(HDC dc, int left, int top, int right, int bottom, int colourIndex) {
    const RECT strip{left, top, right, bottom};
    ::FillRect(dc, &strip, ::GetSysColorBrush(colourIndex));
}
} // namespace

Win32Panel::Win32Panel(HWND parent, const PanelModel& model) : BevelWidth(model.BevelWidth) {
    CreateNative(PanelClass, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, parent,
                 model.Bounds, "");
}

void Win32Panel::PaintTo(HDC dc) const {
    RECT area;
    ::GetClientRect(Hwnd(), &area);
    ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_BTNFACE));
    // Light from the top left: highlight on the top and left edges, shadow on the others.
    const int bevelWidth = Scaled(BevelWidth, DpiOf(Hwnd()));
    for (int ring = 0; ring < bevelWidth; ring++) {
        FillStrip(dc, area.left, area.top, area.right - 1, area.top + 1, COLOR_BTNHIGHLIGHT);
        FillStrip(dc, area.left, area.top, area.left + 1, area.bottom - 1, COLOR_BTNHIGHLIGHT);
        FillStrip(dc, area.left, area.bottom - 1, area.right, area.bottom, COLOR_BTNSHADOW);
        FillStrip(dc, area.right - 1, area.top, area.right, area.bottom, COLOR_BTNSHADOW);
        ::InflateRect(&area, -1, -1);
    }
}

LRESULT Win32Panel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PRINTCLIENT: PaintTo(reinterpret_cast<HDC>(wParam)); return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        PaintTo(::BeginPaint(Hwnd(), &paint));
        ::EndPaint(Hwnd(), &paint);
        return 0;
    }
    default: return NativeWindow::OnMessage(message, wParam, lParam);
    }
}

} // namespace Ui::Win32
