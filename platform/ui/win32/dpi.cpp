// DPI queries and the placing of children by their 96-DPI layout.
#include "platform/ui/win32/dpi.h"

namespace Ui::Win32 {

namespace {

constexpr const wchar_t* LayoutProperty = L"Vardeline.Layout";

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// GetDpiForWindow where user32 has it; looked up at run time, so that the program still
// starts on Windows 7 and 8.
GetDpiForWindowFunction PerWindowDpi() {
    const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
    return reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void (*)()>(found));
}

// Looked up once, when the program starts: a function-local static would need the runtime's
// thread-safe initialization guard, which brings the whole threads library into the release.
const GetDpiForWindowFunction PerWindowDpiFunction = PerWindowDpi();

void Place(HWND child, const Rect& layout, UINT dpi) {
    ::SetWindowPos(child, nullptr, Scaled(layout.Left, dpi), Scaled(layout.Top, dpi),
                   Scaled(layout.Width, dpi), Scaled(layout.Height, dpi),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CALLBACK PlaceChild(HWND child, LPARAM dpi) {
    if (const auto* layout = static_cast<const Rect*>(::GetPropW(child, LayoutProperty)))
        Place(child, *layout, UINT(dpi));
    return TRUE;
}

} // namespace

UINT DpiOf(HWND window) {
    if (PerWindowDpiFunction != nullptr && window != nullptr)
        if (const UINT dpi = PerWindowDpiFunction(window)) return dpi;
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? UINT(dpi) : DesignDpi;
}

void KeepLayout(HWND child, const Rect* layout) {
    ::SetPropW(child, LayoutProperty, const_cast<Rect*>(layout));
    Place(child, *layout, DpiOf(::GetParent(child)));
}

void ForgetLayout(HWND child) {
    ::RemovePropW(child, LayoutProperty);
}

void PlaceChildren(HWND window, UINT dpi) {
    ::EnumChildWindows(window, PlaceChild, LPARAM(dpi));
}

} // namespace Ui::Win32
