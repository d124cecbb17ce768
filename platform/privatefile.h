// The payload's file while the installer uses it. The installer runs elevated, and the user's
// temporary folder is the unelevated user's to change: the file lies in a folder made for this
// run, of a random name, that only administrators and the system may open, and both stay open
// from their creation to their deletion without sharing writing or deletion, so that no other
// process can write, rename or replace the file, or move its folder away, while it is read.
#pragma once
#include "platform/files.h"
#include <cstdint>
#include <string>

namespace Platform {

// Whether a path names an existing folder, and whether it is reached through a link,
// junction or other reparse point on its way.
enum class FolderReach { Direct, Missing, ThroughLink };
FolderReach ReachFolder(const std::string& path);

// The UTF-16 units that the private file's path adds to its parent's: the private folder's
// name, a separator, and a file name of at most twelve characters.
constexpr uint32_t PrivateFileRoom = 10 + 32 + 1 + 12;

class PrivateFile {
  public:
    PrivateFile() = default;
    ~PrivateFile() { Delete(); }
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    // Makes a new folder of a random name in parent (which ends in a backslash) and the new
    // file name in it, open for reading and writing; a name taken already is never reused.
    // Returns the system's error code; FailedPath then names what could not be made.
    uint32_t Create(const std::string& parent, const char* name);
    const std::string& Path() const { return FilePath; }
    const std::string& FailedPath() const { return FilePath.empty() ? FolderPath : FilePath; }
    Platform::File& Opened() { return Handle; }
    // Closes the file and its folder, which deletes both.
    void Delete();

  private:
    std::string FolderPath, FilePath;
    Platform::File Handle;
    Platform::File Folder;
};

// The SHA-256 of the file's bytes from its start, as 64 lower-case hexadecimal digits,
// computed by the system's own hashing; empty when the file cannot be read or hashed.
std::string Sha256Hex(Platform::File& file);

} // namespace Platform
