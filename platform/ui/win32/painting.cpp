// Flicker-free painting, parent backgrounds and fonts for the toolkit's controls.
#include "platform/ui/win32/painting.h"
#include "platform/ui/win32/dpi.h"
#include "platform/win32/wide.h"

namespace Ui::Win32 {

// Gives controls an off-screen surface to draw on and the pieces to fill it. BufferedPaint starts
// the paint and offers a memory DC; its destructor copies the finished picture to the window. In
// between, a control can lay down its parent's background and then centred text in a font from
// ScaledFont.
BufferedPaint::BufferedPaint(HWND window) : Window(window) {
    const HDC screen = ::BeginPaint(window, &Paint);
    ::GetClientRect(window, &ClientRect);
    Memory = ::CreateCompatibleDC(screen);
    // Made from the screen DC, since a new memory DC holds a monochrome bitmap and would yield
    // another.
    Bitmap = ::CreateCompatibleBitmap(screen, ClientRect.right, ClientRect.bottom);
    PreviousBitmap = ::SelectObject(Memory, Bitmap);
}

// The copy comes before EndPaint, which releases Paint.hdc, and Bitmap is deselected before it is
// deleted.
BufferedPaint::~BufferedPaint() {
    ::BitBlt(Paint.hdc, 0, 0, ClientRect.right, ClientRect.bottom, Memory, 0, 0, SRCCOPY);
    ::SelectObject(Memory, PreviousBitmap);
    ::DeleteObject(Bitmap);
    ::DeleteDC(Memory);
    ::EndPaint(Window, &Paint);
}

void PaintParentBackground(HWND child, HDC dc) {
    const HWND parent = ::GetParent(child);
    // For a child at (20, 10) in its parent, origin becomes (20, 10) and the viewport moves by
    // (-20, -10), so the parent's point (20, 10) lands on the child's (0, 0).
    POINT origin{0, 0};
    ::MapWindowPoints(child, parent, &origin, 1);
    POINT previous;
    ::OffsetViewportOrgEx(dc, -origin.x, -origin.y, &previous);
    ::SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ::SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
}

FontHandle CreateUiFont(const FontModel& font, UINT dpi) {
    // A negative height asks for the character height, without the internal leading.
    return FontHandle(::CreateFontW(
        -Scaled(font.Height, dpi), 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_DONTCARE, Platform::Wide(font.Face).c_str()));
}

HFONT ScaledFont::For(HWND window) {
    const UINT dpi = DpiOf(window);
    // The returned font stays owned here, and a call at another DPI deletes it.
    if (dpi != Dpi || !Font) {
        Font = CreateUiFont(Model, dpi);
        Dpi = dpi;
    }
    return Font.get();
}

void DrawCentredText(HDC dc, const wchar_t* text, RECT area, HFONT font, COLORREF colour,
                     UINT verticalFormat) {
    const HGDIOBJ previousFont = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour);
    ::DrawTextW(dc, text, -1, &area, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | verticalFormat);
    ::SelectObject(dc, previousFont);
}

} // namespace Ui::Win32
