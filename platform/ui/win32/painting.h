// Drawing helpers shared by the toolkit's controls: flicker-free painting, transparency by
// drawing the parent's client area behind a control, and fonts from their description.
#pragma once
#include <windows.h>

#include "platform/ui/toolkit.h"
#include <memory>
#include <type_traits>

namespace Ui::Win32 {

// Paints a window into a memory bitmap of its client size and copies it to the screen at
// the end, between BeginPaint and EndPaint.
class BufferedPaint {
  public:
    explicit BufferedPaint(HWND window);
    ~BufferedPaint();
    BufferedPaint(const BufferedPaint&) = delete;
    BufferedPaint& operator=(const BufferedPaint&) = delete;
    HDC Dc() const { return Memory; }
    const RECT& Client() const { return ClientRect; }

  private:
    HWND Window;
    PAINTSTRUCT Paint{};
    RECT ClientRect{};
    HDC Memory;
    HBITMAP Bitmap;
    HGDIOBJ PreviousBitmap;
};

// Draws what the parent shows behind child into dc (the child's client coordinates). The
// parent must paint its client area on WM_PRINTCLIENT.
void PaintParentBackground(HWND child, HDC dc);

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

// The nearest face the system has of the given character height, in 96-DPI pixels, at dpi.
FontHandle CreateUiFont(const FontModel& font, UINT dpi);

// A control's font, made again when its window's DPI has changed since the last use.
class ScaledFont {
  public:
    explicit ScaledFont(const FontModel& model) : Model(model) {}
    HFONT For(HWND window);

  private:
    FontModel Model;
    FontHandle Font;
    UINT Dpi = 0;
};

inline COLORREF ColourRef(Rgb colour) {
    return RGB(colour.Red, colour.Green, colour.Blue);
}

// Draws text in font and colour, one line, centred both ways in area.
void DrawCentredText(HDC dc, const wchar_t* text, RECT area, HFONT font, COLORREF colour,
                     UINT verticalFormat);

} // namespace Ui::Win32
