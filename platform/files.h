// Files as the engine sees them: every call returns the Windows system error code of the
// operation (0 on success, 2 file not found, 3 path not found, 5 access denied, ...), so
// the callers can turn each failure into their own result code.
#pragma once
#include <compare>
#include <cstdint>

namespace Platform {

constexpr uint32_t ErrorPathNotFound = 3;
constexpr uint32_t ErrorFileExists = 80;
constexpr uint32_t ErrorAlreadyExists = 183;

// An open file; Handle is the native handle or descriptor, -1 when closed.
struct File {
    intptr_t Handle = -1;
    bool IsOpen() const { return Handle != -1; }
};

// Opens an existing file for reading; others may read, write and delete it meanwhile.
uint32_t OpenRead(const char* path, File& file);
// Creates a new empty file for writing, replacing one of the same name.
uint32_t CreateWrite(const char* path, File& file);
// Creates a new empty file for writing or truncates the file of that name, shared for reading,
// but never through a link or other reparse point at the name itself (nor a folder): such a
// name fails with ErrorCantAccessFile and nothing is written. For a log whose path a caller
// gives: the name may be a link that an unelevated user left there.
constexpr uint32_t ErrorCantAccessFile = 1920;
uint32_t CreateWriteNoLink(const char* path, File& file);
// Copies a closed file's bytes to to, replacing a file of that name.
uint32_t CopyFileReplacing(const char* from, const char* to);
// Creates a new empty file for writing; fails with ErrorFileExists when the name is taken,
// so that no other file is ever truncated.
uint32_t CreateNew(const char* path, File& file);
// An output that stores nothing and accepts every write: checking an archive needs no room.
uint32_t OpenDiscard(File& file);
// Reads up to count bytes; got receives the number read (0 at the end of the file).
uint32_t Read(File& file, void* buffer, uint32_t count, uint32_t& got);
// Writes count bytes; written receives the number stored.
uint32_t Write(File& file, const void* data, uint32_t count, uint32_t& written);
// Positions the file at an offset from its start.
uint32_t SeekFromStart(File& file, uint64_t offset);
uint32_t FileSize(File& file, int64_t& size);
// Writes what the system still holds of the file to its disk.
uint32_t Flush(File& file);
uint32_t Close(File& file);
uint32_t DeleteFileAt(const char* path);
// Renames a closed file within its volume, replacing a file of the target name in one step.
uint32_t MoveReplacing(const char* from, const char* to);
// What tells one file or folder from every other: its volume and its index on the volume
// (the device and the inode on the host). Two paths name one file, whatever their spelling
// (an 8.3 short name, a link), exactly when their identities are equal.
struct FileIdentity {
    uint64_t Volume = 0;
    uint64_t Index = 0;
    auto operator<=>(const FileIdentity&) const = default;
};
// The identity of the existing file or folder at path.
uint32_t IdentifyFile(const char* path, FileIdentity& identity);
// Sets the last-write time of an open file from an MS-DOS date (high half) and time (low
// half) read as local time; an invalid calendar value leaves the file's time alone.
void SetLastWriteFromDos(File& file, uint32_t dosDateTime);

// Owns a file that it closes when it goes out of scope, unless Release hands the file on.
class ClosingFile {
  public:
    ClosingFile() = default;
    ~ClosingFile() {
        if (File.IsOpen()) Close(File);
    }
    ClosingFile(const ClosingFile&) = delete;
    ClosingFile& operator=(const ClosingFile&) = delete;
    Platform::File Release() {
        const Platform::File kept = File;
        File = {};
        return kept;
    }
    Platform::File File;
};

} // namespace Platform
