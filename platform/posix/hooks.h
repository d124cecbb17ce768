// What a host test can drive in the POSIX platform: drive letters, the clock, the message
// pump, the abort key, the progress receiver, and injected failures of file operations.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace Platform::Hooks {

// Paths that begin with "X:" resolve below folder.
void MapDrive(char letter, std::string folder);

// Each hook is empty until a test sets it; Reset empties them all and unmaps the drives.
extern std::function<uint32_t()> Tick;                  // replaces the monotonic clock
extern std::function<void()> OnPump;                    // called by each message pump
extern std::function<bool(int16_t virtualKey)> KeyDown; // the abort key's state
extern std::function<void(uint16_t window, int16_t id, uint16_t* percent)> OnProgress;
// May lower count (a short transfer) or return a system error code that fails the call.
extern std::function<uint32_t(uint32_t& count)> OnRead;
extern std::function<uint32_t(uint32_t& count)> OnWrite;
extern std::function<uint32_t(const char* path)> OnDelete;
extern std::function<uint32_t(const char* from, const char* to)> OnMove;
// The free bytes of the volume that holds folder, in place of the system's.
extern std::function<uint64_t(const char* folder)> FreeSpace;

void Reset();

} // namespace Platform::Hooks
