// The user-interface services the extractor uses on Windows.
#include "platform/messages.h"
#include <windows.h>

namespace Platform {

uint32_t TickCount() {
    return GetTickCount();
}

static HWND Window(uint16_t handle) {
    return reinterpret_cast<HWND>(uintptr_t(handle));
}

void PumpThreadMessages(uint16_t dialogWindow) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (dialogWindow != 0 && IsDialogMessageW(Window(dialogWindow), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool KeyIsDown(int16_t virtualKey) {
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

void SendProgress(uint16_t window, int16_t id, uint16_t* percent) {
    SendMessageW(Window(window), WM_COMMAND, WPARAM(intptr_t(id)),
                 reinterpret_cast<LPARAM>(percent));
}

} // namespace Platform
