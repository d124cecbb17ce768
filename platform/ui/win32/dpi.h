// Scaling by the window's DPI. The window and its controls are described in pixels of a
// 96-DPI screen; each is placed, sized and drawn at its own window's DPI, and placed again
// when that changes (the form's WM_DPICHANGED).
//
// A child keeps its 96-DPI place with its window as a property pointing at the control's own
// Rect: the form finds every child's place from the window tree alone, the common controls'
// progress bar included.
#pragma once
#include <windows.h>

#include "platform/ui/toolkit.h"

namespace Ui::Win32 {

constexpr UINT DesignDpi = 96;

// The DPI the window is drawn at: its own where the system has per-window DPI (Windows 10
// from version 1607), else the screen's.
UINT DpiOf(HWND window);

// A length of the 96-DPI design at dpi, rounded to the nearest pixel.
inline int Scaled(int length, UINT dpi) {
    return ::MulDiv(length, int(dpi), int(DesignDpi));
}

// Remembers child's 96-DPI place (layout must live as long as the window) and puts the child
// there at its parent's DPI.
void KeepLayout(HWND child, const Rect* layout);
void ForgetLayout(HWND child);

// Puts every child of window that keeps a layout at its place scaled to dpi.
void PlaceChildren(HWND window, UINT dpi);

} // namespace Ui::Win32
