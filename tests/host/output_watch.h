// Watches what an extraction hands to the platform, through the host's hooks, for as long as
// it lives: the size of each write of the output, and the message pumps.
#pragma once
#include "platform/posix/hooks.h"
#include <cstdint>
#include <numeric>
#include <vector>

class OutputWatch {
  public:
    OutputWatch() {
        Platform::Hooks::OnWrite = [this](uint32_t& count) {
            Writes.push_back(count);
            return 0u;
        };
        Platform::Hooks::OnPump = [this] { Pumps++; };
    }
    ~OutputWatch() {
        Platform::Hooks::OnWrite = nullptr;
        Platform::Hooks::OnPump = nullptr;
    }
    OutputWatch(const OutputWatch&) = delete;
    OutputWatch& operator=(const OutputWatch&) = delete;

    uint64_t Written() const { return std::accumulate(Writes.begin(), Writes.end(), uint64_t(0)); }

    std::vector<uint32_t> Writes;
    int Pumps = 0;
};
