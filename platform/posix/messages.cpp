// The user-interface services on the host: no message queue, no keyboard and no windows, so
// each is what the platform's seam answers, or nothing.
#include "platform/messages.h"
#include "platform/posix/seam.h"
#include <chrono>

namespace Platform {

uint32_t TickCount() {
    if (const auto tick = Posix::Seam::Tick()) return *tick;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void PumpThreadMessages(uint16_t) {
    Posix::Seam::Pump();
}

bool KeyIsDown(int16_t virtualKey) {
    return Posix::Seam::KeyDown(virtualKey);
}

void SendProgress(uint16_t window, int16_t id, uint16_t* percent) {
    Posix::Seam::Progress(window, id, percent);
}

} // namespace Platform
