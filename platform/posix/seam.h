// Where a test can step into the host platform's services. The file, clock, message and path
// services of the host platform call these points; a program links exactly one
// implementation of them: the product's (plain_seam.cpp), which injects nothing, or the
// tests' (hooks.cpp, in the test seams), which answers from Platform::Hooks.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Platform::Posix::Seam {

// A system error code that fails the operation before it is made, or 0 to make it; a read or
// write may also be shortened by lowering count.
uint32_t ReadFault(uint32_t& count);
uint32_t WriteFault(uint32_t& count);
uint32_t DeleteFault(const char* path);
uint32_t MoveFault(const char* from, const char* to);

// The free bytes to report for the volume of folder in place of the system's, or none.
std::optional<uint64_t> FreeSpace(const char* folder);

// A clock value in milliseconds in place of the system's, or none.
std::optional<uint32_t> Tick();

// What the host has in place of a message queue, a keyboard and a progress receiver.
void Pump();
bool KeyDown(int16_t virtualKey);
void Progress(uint16_t window, int16_t id, uint16_t* percent);

// The host folder that drive letter (upper case) stands for, or none.
std::optional<std::string> MappedDrive(char letter);

} // namespace Platform::Posix::Seam
