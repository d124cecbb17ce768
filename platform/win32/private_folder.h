// A folder that only the system and the administrators may open, made by the private file's
// source and used by the uninstaller's to move its own running file out of the way.
#pragma once
#include <cstdint>
#include <string>

namespace Platform {

// Makes a new folder of a random name in parent (which ends in a backslash) with the private
// folder's access list; made receives its path. The system's error code.
uint32_t CreatePrivateFolder(const std::string& parent, std::string& made);

} // namespace Platform
