/*
 * Translates engine paths to host paths and errno values to Windows error codes. A caller resolves
 * its path with HostPath, makes the system call, and on failure hands errno and the same host path
 * to ErrorFromErrno, which may look at the file system again to choose the code.
 */
#include "platform/posix/paths.h"
#include "platform/posix/seam.h"
#include <cctype>
#include <cerrno>
#include <sys/stat.h>

namespace Platform::Posix {

char DriveKey(char letter) {
    // The cast matters: toupper is undefined for a negative char other than EOF.
    return char(std::toupper(static_cast<unsigned char>(letter)));
}

std::optional<std::string> HostPath(const char* path) {
    std::string host(path);
    if (host.size() >= 2 && host[1] == ':' && std::isalpha(static_cast<unsigned char>(host[0]))) {
        const char drive = DriveKey(host[0]);
        if (const auto mapped = Seam::MappedDrive(drive))
            host = *mapped + "/" + host.substr(2);
        else if (drive == 'Z')
            host = "/" + host.substr(2);
        else
            return std::nullopt;
    }
    // With C mapped to /tmp/c, c:\a has become /tmp/c/\a by now and ends as /tmp/c//a, where the
    // doubled slash counts as one.
    for (char& c : host)
        if (c == '\\') c = '/';
    return host;
}

// Windows tells a missing file (2) from a missing folder on the way to it (3).
static bool ParentExists(const std::string& hostPath) {
    std::string parent = hostPath;
    while (!parent.empty() && parent.back() == '/') parent.pop_back();
    const auto slash = parent.rfind('/');
    if (slash == std::string::npos) return true;
    // For /a the slash is at 0 and is kept, giving the root; /a/b gives /a.
    parent.resize(slash == 0 ? 1 : slash);
    struct stat info;
    return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

uint32_t ErrorFromErrno(int error, const std::string& hostPath) {
    switch (error) {
    case 0: return 0;
    case ENOENT: return ParentExists(hostPath) ? 2 : ErrorPathNotFound;
    case ENOTDIR: return ErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return 5;
    case EMFILE:
    case ENFILE: return 4;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EEXIST: return 183;
    case ENOSPC: return 112;
    case ENAMETOOLONG: return 206;
    case ENOTEMPTY: return 145;
    default: return 31;
    }
}

} // namespace Platform::Posix
