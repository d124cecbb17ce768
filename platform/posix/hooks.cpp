// The tests' side of the host platform's seam: the hooks and the drive table that a test
// sets, and the seam's answers from them.
#include "platform/posix/hooks.h"
#include "platform/posix/paths.h"
#include "platform/posix/seam.h"
#include <map>

namespace Platform::Hooks {

// Keeps a test's hooks and drive table in globals and answers the platform's seam calls from them.
// A seam function looks at its hook at the time of the call and, when it is empty, gives the
// neutral answer: 0, none, false or no action. What a test sets stays in force until it is
// replaced or Reset runs.
std::function<uint32_t()> Tick;
std::function<void()> OnPump;
std::function<bool(int16_t)> KeyDown;
std::function<void(uint16_t, int16_t, uint16_t*)> OnProgress;
std::function<uint32_t(uint32_t&)> OnRead;
std::function<uint32_t(uint32_t&)> OnWrite;
std::function<uint32_t(const char*)> OnDelete;
std::function<uint32_t(const char*, const char*)> OnMove;
std::function<uint64_t(const char*)> FreeSpace;

// A local static is built on first use, so a MapDrive call during another file's static
// initialization still finds a constructed map.
static std::map<char, std::string>& Drives() {
    static std::map<char, std::string> drives;
    return drives;
}

void MapDrive(char letter, std::string folder) {
    // The key is folded to upper case, so 'c' and 'C' share one entry and a second mapping
    // replaces the first.
    Drives()[Posix::DriveKey(letter)] = std::move(folder);
}

void Reset() {
    Tick = nullptr;
    OnPump = nullptr;
    KeyDown = nullptr;
    OnProgress = nullptr;
    OnRead = nullptr;
    OnWrite = nullptr;
    OnDelete = nullptr;
    OnMove = nullptr;
    FreeSpace = nullptr;
    Drives().clear();
}

} // namespace Platform::Hooks

namespace Platform::Posix::Seam {

uint32_t ReadFault(uint32_t& count) {
    return Hooks::OnRead ? Hooks::OnRead(count) : 0;
}

uint32_t WriteFault(uint32_t& count) {
    return Hooks::OnWrite ? Hooks::OnWrite(count) : 0;
}

uint32_t DeleteFault(const char* path) {
    return Hooks::OnDelete ? Hooks::OnDelete(path) : 0;
}

uint32_t MoveFault(const char* from, const char* to) {
    return Hooks::OnMove ? Hooks::OnMove(from, to) : 0;
}

std::optional<uint64_t> FreeSpace(const char* folder) {
    // A hook's 0 is a real answer, a full volume; only an empty hook gives none.
    if (Hooks::FreeSpace) return Hooks::FreeSpace(folder);
    return std::nullopt;
}

std::optional<uint32_t> Tick() {
    if (Hooks::Tick) return Hooks::Tick();
    return std::nullopt;
}

void Pump() {
    if (Hooks::OnPump) Hooks::OnPump();
}

bool KeyDown(int16_t virtualKey) {
    return Hooks::KeyDown && Hooks::KeyDown(virtualKey);
}

void Progress(uint16_t window, int16_t id, uint16_t* percent) {
    if (Hooks::OnProgress) Hooks::OnProgress(window, id, percent);
}

std::optional<std::string> MappedDrive(char letter) {
    // The match is exact, so letter must already be upper case; HostPath passes it through
    // DriveKey.
    const auto mapped = Hooks::Drives().find(letter);
    if (mapped == Hooks::Drives().end()) return std::nullopt;
    return mapped->second;
}

} // namespace Platform::Posix::Seam
