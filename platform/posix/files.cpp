// Files on the host: POSIX descriptors behind the engine's Windows-shaped file calls.
#include "platform/files.h"
#include "platform/posix/paths.h"
#include "platform/posix/seam.h"
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

// Turns a caller's path into its host form, makes the POSIX call and translates errno into a
// Windows error code. The calls that open a file set Handle only on success, and reading, writing,
// seeking and closing then work on that descriptor. Read, Write, DeleteFileAt and MoveReplacing
// first ask the seam for a fault, and a nonzero answer ends the call before the host file is
// touched.
constexpr uint32_t ErrorDiskFullOnCopy = 112; // ERROR_DISK_FULL

// A closed file gives -1, which the system calls refuse with EBADF.
static int Descriptor(const File& file) {
    return int(file.Handle);
}

uint32_t OpenRead(const char* path, File& file) {
    const auto host = Posix::HostPath(path);
    if (!host) return Posix::ErrorPathNotFound;
    const int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Posix::ErrorFromErrno(errno, *host);
    struct stat info;
    // POSIX lets a folder be opened for reading, so only fstat tells it apart. The descriptor is
    // closed here because file has not received it yet.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) { // Windows opens no folder as a file
        ::close(fd);
        return 5;
    }
    file.Handle = fd;
    return 0;
}

uint32_t CreateWrite(const char* path, File& file) {
    const auto host = Posix::HostPath(path);
    if (!host) return Posix::ErrorPathNotFound;
    // An existing file is emptied in place and keeps its mode; 0666, less the process's umask,
    // counts only for a new one.
    const int fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return Posix::ErrorFromErrno(errno, *host);
    file.Handle = fd;
    return 0;
}

uint32_t CreateWriteNoLink(const char* path, File& file) {
    const auto host = Posix::HostPath(path);
    if (!host) return Posix::ErrorPathNotFound;
    // O_NOFOLLOW looks at the last name only: a link there fails with ELOOP, while links among the
    // folders before it are followed. The file is emptied afterwards, through the descriptor.
    const int fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno == ELOOP ? ErrorCantAccessFile : Posix::ErrorFromErrno(errno, *host);
    if (::ftruncate(fd, 0) != 0) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return Posix::ErrorFromErrno(error, *host);
    }
    file.Handle = fd;
    return 0;
}

uint32_t CopyFileReplacing(const char* from, const char* to) {
    ClosingFile source, target;
    if (const uint32_t error = OpenRead(from, source.File)) return error;
    // The source is opened first, so a missing source leaves the target as it was.
    if (const uint32_t error = CreateWrite(to, target.File)) return error;
    char buffer[65536];
    for (uint32_t got = 0;;) {
        if (const uint32_t error = Read(source.File, buffer, sizeof buffer, got)) return error;
        // A file of 100,000 bytes takes three reads, of 65,536, 34,464 and 0 bytes; the empty one
        // ends the copy.
        if (got == 0) return 0;
        uint32_t written = 0;
        if (const uint32_t error = Write(target.File, buffer, got, written)) return error;
        // Write returns 0 even when it stored less than asked, so the count has to be compared
        // here.
        if (written < got) return ErrorDiskFullOnCopy;
    }
}

uint32_t CreateNew(const char* path, File& file) {
    const auto host = Posix::HostPath(path);
    if (!host) return Posix::ErrorPathNotFound;
    // With O_EXCL the test for the name and the creation are one step, so two callers cannot both
    // get it.
    const int fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? ErrorFileExists : Posix::ErrorFromErrno(errno, *host);
    file.Handle = fd;
    return 0;
}

uint32_t OpenDiscard(File& file) {
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return Posix::ErrorFromErrno(errno, "");
    file.Handle = fd;
    return 0;
}

uint32_t Read(File& file, void* buffer, uint32_t count, uint32_t& got) {
    got = 0;
    if (const uint32_t error = Posix::Seam::ReadFault(count)) return error;
    auto* bytes = static_cast<char*>(buffer);
    // One read may give less than asked, on a pipe for instance. Going on until count or the end
    // means that a short got with result 0 marks the end of the file.
    while (got < count) {
        const ssize_t n = ::read(Descriptor(file), bytes + got, count - got);
        // A signal came before any byte was moved; the same read is made again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Posix::ErrorFromErrno(errno, "");
        if (n == 0) break;
        got += uint32_t(n);
    }
    return 0;
}

uint32_t Write(File& file, const void* data, uint32_t count, uint32_t& written) {
    written = 0;
    if (const uint32_t error = Posix::Seam::WriteFault(count)) return error;
    const auto* bytes = static_cast<const char*>(data);
    while (written < count) {
        const ssize_t n = ::write(Descriptor(file), bytes + written, count - written);
        if (n < 0 && errno == EINTR) continue;
        // A write that stores nothing without an error leaves with 0 and written below count; the
        // caller must compare the two.
        if (n <= 0) return n < 0 ? Posix::ErrorFromErrno(errno, "") : 0;
        written += uint32_t(n);
    }
    return 0;
}

uint32_t SeekFromStart(File& file, uint64_t offset) {
    if (::lseek(Descriptor(file), off_t(offset), SEEK_SET) < 0)
        return Posix::ErrorFromErrno(errno, "");
    return 0;
}

uint32_t FileSize(File& file, int64_t& size) {
    struct stat info;
    if (::fstat(Descriptor(file), &info) != 0) return Posix::ErrorFromErrno(errno, "");
    size = info.st_size;
    return 0;
}

uint32_t Flush(File& file) {
    return ::fsync(Descriptor(file)) == 0 ? 0 : Posix::ErrorFromErrno(errno, "");
}

uint32_t Close(File& file) {
    const int result = ::close(Descriptor(file));
    // Cleared even when close fails: the number may already belong to another file, and
    // ClosingFile would otherwise close it again.
    file.Handle = -1;
    return result == 0 ? 0 : Posix::ErrorFromErrno(errno, "");
}

uint32_t DeleteFileAt(const char* path) {
    if (const uint32_t error = Posix::Seam::DeleteFault(path)) return error;
    const auto host = Posix::HostPath(path);
    if (!host) return Posix::ErrorPathNotFound;
    return ::unlink(host->c_str()) == 0 ? 0 : Posix::ErrorFromErrno(errno, *host);
}

uint32_t IdentifyFile(const char* path, FileIdentity& identity) {
    const auto host = Posix::HostPath(path);
    if (!host) return Posix::ErrorPathNotFound;
    struct stat found;
    // stat follows links, so a link and its target get the same identity.
    if (::stat(host->c_str(), &found) != 0) return Posix::ErrorFromErrno(errno, *host);
    identity = {uint64_t(found.st_dev), uint64_t(found.st_ino)};
    return 0;
}

uint32_t MoveReplacing(const char* from, const char* to) {
    if (const uint32_t error = Posix::Seam::MoveFault(from, to)) return error;
    const auto hostFrom = Posix::HostPath(from), hostTo = Posix::HostPath(to);
    if (!hostFrom || !hostTo) return Posix::ErrorPathNotFound;
    // Windows replaces no read-only file; the stand-in refuses it the same way.
    struct stat target;
    // Only the owner's write bit is looked at; rename itself would not mind, as it needs rights on
    // the folder and not on the file. A target that does not exist passes.
    if (::stat(hostTo->c_str(), &target) == 0 && !(target.st_mode & S_IWUSR)) return 5;
    return ::rename(hostFrom->c_str(), hostTo->c_str()) == 0
               ? 0
               : Posix::ErrorFromErrno(errno, *hostTo);
}

// The calendar check of the Windows conversion: a field out of range fails it.
static bool ValidDosDate(int year, int month, int day, int hour, int minute, int second) {
    static constexpr int DaysInMonth[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it serves as an index into the table.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth[month - 1]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The table allows 29 days in February, so common years are refused here: 2024 passes, 2023
    // and 2100 do not.
    if (month == 2 && day == 29 && !leap) return false;
    // Five bits of doubled seconds reach 62, so 60 and 62 can occur and are refused.
    return hour <= 23 && minute <= 59 && second <= 59;
}

void SetLastWriteFromDos(File& file, uint32_t dosDateTime) {
    // Seconds are stored halved and years from 1980: 0x586F6DAF gives 15 March 2024, 13:45:30.
    const int second = int(dosDateTime & 0x1F) * 2, minute = int(dosDateTime >> 5 & 0x3F),
              hour = int(dosDateTime >> 11 & 0x1F), day = int(dosDateTime >> 16 & 0x1F),
              month = int(dosDateTime >> 21 & 0x0F), year = int(dosDateTime >> 25) + 1980;
    if (!ValidDosDate(year, month, day, hour, minute, second)) return;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime find out whether summer time applied on that date.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    // -1 can only be a failure here, since the dates begin in 1980.
    if (when == std::time_t(-1)) return;
    // The first entry is the access time, left as it is; the second is the last-write time.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
    ::futimens(Descriptor(file), times);
}

} // namespace Platform
