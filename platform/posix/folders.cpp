// Folders and attributes on the host. Only the read-only bit has a POSIX meaning (the
// owner's write permission); the folder bit comes from the file type.
#include "platform/folders.h"
#include "platform/posix/paths.h"
#include "platform/posix/seam.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Platform {

// Serves folder and attribute requests through POSIX calls. A path goes through Posix::HostPath
// first, and one on an unknown drive ends there with ErrorPathNotFound; a failed system call has
// its errno turned into a Windows code by ErrorFromErrno. FreeSpace asks the seam before any of
// this, and ToEnginePath goes the other way, from host path to engine path.
constexpr uint32_t AttributeReadOnly = 0x01, AttributeArchive = 0x20;

uint32_t CreateFolder(const char* path) {
    const auto host = Posix::HostPath(path);
    if (!host) return Posix::ErrorPathNotFound;
    return ::mkdir(host->c_str(), 0777) == 0 ? 0 : Posix::ErrorFromErrno(errno, *host);
}

uint32_t RemoveFolder(const char* path) {
    const auto host = Posix::HostPath(path);
    if (!host) return Posix::ErrorPathNotFound;
    return ::rmdir(host->c_str()) == 0 ? 0 : Posix::ErrorFromErrno(errno, *host);
}

uint32_t FreeSpace(const char* folder, uint64_t& bytes) {
    // Asked before the path is resolved, so a hook can answer even for a drive that is not mapped.
    if (const auto given = Posix::Seam::FreeSpace(folder)) {
        bytes = *given;
        return 0;
    }
    const auto host = Posix::HostPath(folder);
    if (!host) return Posix::ErrorPathNotFound;
    struct statvfs volume;
    if (::statvfs(host->c_str(), &volume) != 0) return Posix::ErrorFromErrno(errno, *host);
    // Widened before the multiplication: 2,000,000 blocks of 4096 bytes make 8,192,000,000, more
    // than 32 bits hold.
    bytes = uint64_t(volume.f_bavail) * volume.f_frsize;
    return 0;
}

uint32_t SetCurrentFolder(const char* path) {
    const auto host = Posix::HostPath(path);
    if (!host) return Posix::ErrorPathNotFound;
    return ::chdir(host->c_str()) == 0 ? 0 : Posix::ErrorFromErrno(errno, *host);
}

uint32_t GetAttributes(const char* path, uint32_t& attributes) {
    const auto host = Posix::HostPath(path);
    if (!host) return Posix::ErrorPathNotFound;
    // A symbolic link stands for a reparse point: Windows gives the link's own attributes,
    // its target's type among them.
    struct stat own;
    if (::lstat(host->c_str(), &own) != 0) return Posix::ErrorFromErrno(errno, *host);
    const uint32_t reparse = S_ISLNK(own.st_mode) ? AttributeReparsePoint : 0;
    struct stat info;
    // The link's own mode then serves, so a dangling link is reported as a reparse point with the
    // archive bit, not as missing.
    if (::stat(host->c_str(), &info) != 0) info = own; // a link to nothing
    attributes = reparse | (S_ISDIR(info.st_mode) ? AttributeFolder : AttributeArchive);
    if (!(info.st_mode & S_IWUSR)) attributes |= AttributeReadOnly;
    return 0;
}

uint32_t SetAttributes(const char* path, uint32_t attributes) {
    const auto host = Posix::HostPath(path);
    if (!host) return Posix::ErrorPathNotFound;
    struct stat info;
    if (::stat(host->c_str(), &info) != 0) return Posix::ErrorFromErrno(errno, *host);
    const mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
    // Setting read-only takes write permission from everyone, but clearing it returns only the
    // owner's: 0666 becomes 0444, then 0644.
    const mode_t mode =
        (attributes & AttributeReadOnly) ? info.st_mode & ~writable : info.st_mode | S_IWUSR;
    // The mask drops the file-type bits of st_mode and keeps the permission, set-id and sticky
    // bits.
    return ::chmod(host->c_str(), mode & 07777) == 0 ? 0 : Posix::ErrorFromErrno(errno, *host);
}

bool ToEnginePath(const char* nativePath, char* out, uint32_t outSize) {
    std::string absolute;
    if (nativePath[0] == '/') {
        absolute = nativePath;
    } else {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) return false;
        absolute = std::string(cwd) + "/" + nativePath;
    }
    std::string engine = "Z:" + absolute;
    for (char& c : engine)
        if (c == '/') c = '\\';
    // The terminating null needs room too: /tmp/a becomes Z:\tmp\a, 8 characters, so outSize must
    // be at least 9. Otherwise out stays untouched.
    if (engine.size() + 1 > outSize) return false;
    std::memcpy(out, engine.c_str(), engine.size() + 1);
    return true;
}

} // namespace Platform
