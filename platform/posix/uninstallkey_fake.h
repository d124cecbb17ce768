// The host's stand-in for the uninstall key: the keys written, as a test reads them, and a
// failure a test can inject.
#pragma once
#include "platform/uninstallkey.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Platform::UninstallKeyFake {

extern std::map<std::string, std::vector<UninstallValue>> Keys;
extern uint32_t WriteError; // when not 0, WriteUninstallKey fails with it and writes nothing

void Reset();

} // namespace Platform::UninstallKeyFake
