// Class registration, creation and message dispatch for the toolkit's own windows.
#include "platform/ui/win32/native_window.h"

namespace Ui::Win32 {

namespace {

void RegisterOnce(const WindowClass& windowClass, WNDPROC procedure) {
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExA(instance, windowClass.Name, &existing)) return;
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = procedure;
    info.hInstance = instance;
    info.hCursor = ::LoadCursorA(nullptr, windowClass.Cursor);
    info.lpszClassName = windowClass.Name;
    ::RegisterClassExA(&info);
}

} // namespace

NativeWindow::~NativeWindow() {
    if (Window == nullptr) return;
    // Detached first: the messages of the destruction must not reach a half-destroyed object.
    ::SetWindowLongPtrA(Window, GWLP_USERDATA, 0);
    ::DestroyWindow(Window);
}

void NativeWindow::CreateNative(const WindowClass& windowClass, DWORD style, HWND parent,
                                const Rect& bounds, const char* text) {
    RegisterOnce(windowClass, Procedure);
    ::CreateWindowExA(0, windowClass.Name, text, style, bounds.Left, bounds.Top, bounds.Width,
                      bounds.Height, parent, nullptr, ::GetModuleHandleA(nullptr), this);
    if (Window != nullptr && (style & WS_CHILD))
        ::SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT NativeWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcA(Window, message, wParam, lParam);
}

LRESULT CALLBACK NativeWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<NativeWindow*>(
            reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->Window = window;
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<NativeWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->Window = nullptr;
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    return self->OnMessage(message, wParam, lParam);
}

} // namespace Ui::Win32
