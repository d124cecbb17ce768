// What the extractor asks of the user-interface thread while it works: the tick count, a
// drain of the thread's message queue, the abort key and the progress notification.
#pragma once
#include <cstdint>

namespace Platform {

uint32_t TickCount(); // milliseconds, wraps at 2^32

// Dispatches every queued message of the thread; a message that the dialog handling of
// dialogWindow (when not 0) takes is not dispatched again.
void PumpThreadMessages(uint16_t dialogWindow);

// Whether the key with this virtual-key code is held down at this moment.
bool KeyIsDown(int16_t virtualKey);

// Sends WM_COMMAND synchronously to window with wParam = id sign-extended and lParam = the
// address of percent; the receiver may write 0xFFFF there to ask for a stop.
void SendProgress(uint16_t window, int16_t id, uint16_t* percent);

} // namespace Platform
