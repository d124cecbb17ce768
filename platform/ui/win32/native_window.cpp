// Class registration, creation and message dispatch for the toolkit's own windows.
#include "platform/ui/win32/native_window.h"
#include "platform/ui/win32/dpi.h"
#include "platform/win32/wide.h"

namespace Ui::Win32 {

namespace {

void RegisterOnce(const WindowClass& windowClass, WNDPROC procedure) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // Several controls can share a class, and a second registration of the same name would fail,
    // so a class already known to this module is kept.
    if (::GetClassInfoExW(instance, windowClass.Name, &existing)) return;
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = procedure;
    info.hInstance = instance;
    info.hCursor = ::LoadCursorW(nullptr, windowClass.Cursor);
    info.lpszClassName = windowClass.Name;
    ::RegisterClassExW(&info);
}

} // namespace

NativeWindow::~NativeWindow() {
    if (Window == nullptr) return;
    // Detached first: the messages of the destruction must not reach a half-destroyed object.
    ::SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
    // With the object detached, Procedure no longer reaches its WM_NCDESTROY branch, so the
    // property is removed here.
    ForgetLayout(Window);
    ::DestroyWindow(Window);
}

// Window is set by Procedure during WM_NCCREATE, not from the result of the call. Messages sent
// during creation already reach the derived class's OnMessage, so the members it uses must be
// ready before this is called.
void NativeWindow::CreateNative(const WindowClass& windowClass, DWORD style, HWND parent,
                                const Rect& layout, const char* text) {
    RegisterOnce(windowClass, Procedure);
    Layout = layout;
    ::CreateWindowExW(0, windowClass.Name, Platform::Wide(text).c_str(), style, layout.Left,
                      layout.Top, layout.Width, layout.Height, parent, nullptr,
                      ::GetModuleHandleW(nullptr), this);
    // A top-level window keeps no layout: the form sizes itself in its own FollowDpi.
    if (Window == nullptr || !(style & WS_CHILD)) return;
    ::SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The window property points at this member, not at the caller's Rect. At 144 DPI a width of
    // 100 becomes 100 * 144 / 96 = 150 pixels.
    KeepLayout(Window, &Layout);
}

// Takes 96-DPI units and leaves Left and Top as they were; the window must exist.
void NativeWindow::Resize(int width, int height) {
    Layout.Width = width;
    Layout.Height = height;
    KeepLayout(Window, &Layout);
}

LRESULT NativeWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(Window, message, wParam, lParam);
}

LRESULT CALLBACK NativeWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<NativeWindow*>(
            reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->Window = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<NativeWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE, or after the object was detached, have no object to
    // go to.
    if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    // Also reached when a parent's destruction takes the window along: clearing Window makes the
    // destructor return early instead of destroying it twice.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        ForgetLayout(window);
        self->Window = nullptr;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return self->OnMessage(message, wParam, lParam);
}

} // namespace Ui::Win32
