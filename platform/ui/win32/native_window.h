// The base of the toolkit's own window classes: registers each class once, ties the native
// window to its C++ object and hands that object the window's messages.
//
// The object owns its window: destroying the object destroys the window. A window that the
// system destroyed first (with its parent) is forgotten at WM_NCDESTROY, so the object never
// reaches a dead handle.
#pragma once
#include <windows.h>

#include "platform/ui/toolkit.h"

namespace Ui::Win32 {

struct WindowClass {
    const wchar_t* Name;
    LPCWSTR Cursor; // a system cursor (IDC_...)
};

class NativeWindow {
  public:
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;
    HWND Hwnd() const { return Window; }

  protected:
    NativeWindow() = default;
    virtual ~NativeWindow();

    // Creates the window with text (UTF-8). A child is placed in front of its older siblings,
    // at layout (96-DPI units) scaled to its parent's DPI, and placed again when that changes.
    void CreateNative(const WindowClass& windowClass, DWORD style, HWND parent, const Rect& layout,
                      const char* text);
    // A child's new size in 96-DPI units.
    void Resize(int width, int height);
    // Messages not handled go to DefWindowProcW.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND Window = nullptr;
    Rect Layout{};
};

// The native window of a control of this toolkit.
inline HWND HwndOf(const Control& control) {
    return reinterpret_cast<HWND>(control.Handle());
}

} // namespace Ui::Win32
