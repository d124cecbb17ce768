// The private folder and file on the host: a folder of mode 0700 and a file of mode 0600,
// both made new (never an existing name) and opened without following a link; a path that
// goes through a symbolic link is refused as Windows refuses a reparse point. The digest is
// OpenSSL's, the host system's own hashing library.
#include "platform/privatefile.h"
#include "platform/hex.h"
#include "platform/posix/paths.h"
#include <cerrno>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform {

namespace {

constexpr const char* FolderPrefix = "Vardeline-";
constexpr size_t RandomNameBytes = 16;
static_assert(PrivateFileRoom == sizeof "Vardeline-" - 1 + 2 * RandomNameBytes + 1 + 12);

} // namespace

FolderReach ReachFolder(const std::string& path) {
    // Each level below the drive, from the top: a link anywhere is on the way.
    for (size_t end = path.find('\\', 3);; end = path.find('\\', end + 1)) {
        const auto host = Posix::HostPath(path.substr(0, end).c_str());
        struct stat info;
        if (!host || ::lstat(host->c_str(), &info) != 0) return FolderReach::Missing;
        if (S_ISLNK(info.st_mode)) return FolderReach::ThroughLink;
        if (!S_ISDIR(info.st_mode)) return FolderReach::Missing;
        if (end == std::string::npos || end + 1 == path.size()) return FolderReach::Direct;
    }
}

uint32_t PrivateFile::Create(const std::string& parent, const char* name) {
    Delete();
    uint8_t random[RandomNameBytes];
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
        return Posix::ErrorFromErrno(errno, "");
    FolderPath = parent + FolderPrefix + LowerHex(random, sizeof random);
    const auto folder = Posix::HostPath(FolderPath.c_str());
    if (!folder) return ErrorPathNotFound;
    if (::mkdir(folder->c_str(), 0700) != 0) return Posix::ErrorFromErrno(errno, *folder);
    const int folderFd = ::open(folder->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) {
        const uint32_t error = Posix::ErrorFromErrno(errno, *folder);
        ::rmdir(folder->c_str());
        return error;
    }
    Folder.Handle = folderFd;
    FilePath = FolderPath + "\\" + name;
    const int fd =
        ::openat(folderFd, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Posix::ErrorFromErrno(errno, *folder + "/" + name);
    Handle.Handle = fd;
    return 0;
}

void PrivateFile::Delete() {
    if (Handle.IsOpen()) {
        if (const auto file = Posix::HostPath(FilePath.c_str())) ::unlink(file->c_str());
        Close(Handle);
    }
    if (Folder.IsOpen()) {
        if (const auto folder = Posix::HostPath(FolderPath.c_str())) ::rmdir(folder->c_str());
        Close(Folder);
    }
    FilePath.clear();
}

std::string Sha256Hex(File& file) {
    if (SeekFromStart(file, 0) != 0) return {};
    EVP_MD_CTX* context = ::EVP_MD_CTX_new();
    bool hashed = context && ::EVP_DigestInit_ex(context, ::EVP_sha256(), nullptr) == 1;
    std::vector<uint8_t> block(1 << 16);
    for (uint32_t got = 1; hashed && got > 0;) {
        hashed = Read(file, block.data(), uint32_t(block.size()), got) == 0 &&
                 ::EVP_DigestUpdate(context, block.data(), got) == 1;
    }
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    hashed = hashed && ::EVP_DigestFinal_ex(context, digest, &length) == 1 && length == 32;
    ::EVP_MD_CTX_free(context);
    return hashed ? LowerHex(digest, length) : std::string();
}

} // namespace Platform
