// The borderless form: no caption bar, no system menu, its client area the whole window,
// centred on the screen when shown. Its text is the application's title, which the task
// bar shows; the window itself draws no caption. Destroying the main form ends the program.
// Its size is the design's at the window's DPI; when the window moves to a screen of another
// DPI, it takes the place the system suggests and its children are placed again.
#include "platform/application.h"
#include "platform/ui/win32/controls.h"
#include "platform/ui/win32/dpi.h"

namespace Ui::Win32 {

namespace {
const WindowClass FormClass{FormClassName, IDC_ARROW};

BOOL CALLBACK OfferKey(HWND descendant, LPARAM key) {
    ::SendMessageW(descendant, ButtonKeyMessage, WPARAM(key), 0);
    return TRUE;
}
} // namespace

Win32Form::Win32Form(const FormModel& model)
    : OnPaint(model.OnPaint), ClientWidth(model.ClientWidth), ClientHeight(model.ClientHeight) {
    CreateNative(FormClass, WS_POPUP | WS_CLIPCHILDREN, nullptr,
                 {0, 0, model.ClientWidth, model.ClientHeight},
                 Platform::ApplicationTitle().c_str());
    const HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), L"MAINICON");
    ::SendMessageW(Hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    FollowDpi(DpiOf(Hwnd()), 0, 0);
}

void Win32Form::FollowDpi(UINT dpi, int left, int top) {
    ::SetWindowPos(Hwnd(), nullptr, left, top, Scaled(ClientWidth, dpi), Scaled(ClientHeight, dpi),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceChildren(Hwnd(), dpi);
    ::RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void Win32Form::Show() {
    RECT bounds;
    ::GetWindowRect(Hwnd(), &bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    ::SetWindowPos(Hwnd(), nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                   (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::ShowWindow(Hwnd(), SW_SHOW);
    ::UpdateWindow(Hwnd());
}

LRESULT Win32Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        if (!BackgroundClear) {
            RECT area;
            ::GetClientRect(Hwnd(), &area);
            ::FillRect(reinterpret_cast<HDC>(wParam), &area, ::GetSysColorBrush(COLOR_BTNFACE));
        }
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        ::BeginPaint(Hwnd(), &paint);
        ::EndPaint(Hwnd(), &paint);
        Platform::RunEventHandler(OnPaint);
        return 0;
    }
    case WM_KEYDOWN:
        // The window has no focusable control, so the keys come here: Enter and Escape go
        // to the buttons that answer them.
        if (wParam == VK_RETURN || wParam == VK_ESCAPE)
            ::EnumChildWindows(Hwnd(), OfferKey, LPARAM(wParam));
        return 0;
    case WM_DPICHANGED: {
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        FollowDpi(HIWORD(wParam), suggested->left, suggested->top);
        return 0;
    }
    case WM_DESTROY: Platform::TerminateApplication(); return 0;
    default: return NativeWindow::OnMessage(message, wParam, lParam);
    }
}

} // namespace Ui::Win32
