// The user-interface services on the host: no message queue, no keyboard and no windows, so
// each is the hook a test sets, or nothing.
#include "platform/messages.h"
#include "platform/posix/hooks.h"
#include <chrono>

namespace Platform {

uint32_t TickCount() {
    if (Hooks::Tick) return Hooks::Tick();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void PumpThreadMessages(uint16_t) {
    if (Hooks::OnPump) Hooks::OnPump();
}

bool KeyIsDown(int16_t virtualKey) {
    return Hooks::KeyDown && Hooks::KeyDown(virtualKey);
}

void SendProgress(uint16_t window, int16_t id, uint16_t* percent) {
    if (Hooks::OnProgress) Hooks::OnProgress(window, id, percent);
}

} // namespace Platform
