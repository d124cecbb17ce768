// The private folder and file on Windows. The folder is made with a protected access list
// that admits only the system and the administrators (the user's temporary folder would
// otherwise hand its owner full control by inheritance); both are opened with
// FILE_FLAG_OPEN_REPARSE_POINT and FILE_FLAG_DELETE_ON_CLOSE, the folder shared for reading and
// writing but not deletion (it can be neither renamed nor removed while held), the file shared
// for reading only. The system deletes both when the handles close, also when the process is
// ended. Whether a path goes through a link is told by each level's reparse-point attribute,
// and by the handle's final path, which the system resolves, against the path's long form,
// which it does not (a unix symbolic link under Wine shows in both).
#include "platform/privatefile.h"
#include "platform/hex.h"
#include <windows.h>

#include <bcrypt.h>
#include <sddl.h>

#include <vector>

#include "platform/win32/native_file.h"
#include "platform/win32/private_folder.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace Platform {

namespace {

constexpr const char* FolderPrefix = "Vardeline-";
constexpr size_t RandomNameBytes = 16;
static_assert(PrivateFileRoom == sizeof "Vardeline-" - 1 + 2 * RandomNameBytes + 1 + 12);
constexpr const wchar_t* AdministratorsAndSystemOnly = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

bool RandomBytes(uint8_t* bytes, ULONG count) {
    const SystemLibrary bcrypt(L"bcrypt.dll");
    const auto generate = bcrypt.Find<decltype(::BCryptGenRandom)>("BCryptGenRandom");
    return generate &&
           BCRYPT_SUCCESS(generate(nullptr, bytes, count, BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

std::wstring LongForm(const std::wstring& path) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = ::GetLongPathNameW(path.c_str(), buffer, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

// Whether the handle's object is the one path names without any link on the way.
bool ReachedDirectly(HANDLE handle, const std::wstring& path) {
    wchar_t final[MAX_PATH + 8];
    const DWORD length = ::GetFinalPathNameByHandleW(handle, final, MAX_PATH + 8,
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= MAX_PATH + 8) return false;
    std::wstring resolved(final, length);
    if (resolved.starts_with(L"\\\\?\\")) resolved.erase(0, 4);
    std::wstring asked = LongForm(path);
    while (asked.size() > 3 && asked.back() == L'\\') asked.pop_back();
    return !asked.empty() &&
           ::CompareStringOrdinal(resolved.c_str(), int(resolved.size()), asked.c_str(),
                                  int(asked.size()), TRUE) == CSTR_EQUAL;
}

// An access list of its own for the folder, freed with the holder.
class PrivateSecurity {
  public:
    PrivateSecurity() {
        ::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            AdministratorsAndSystemOnly, SDDL_REVISION_1, &Descriptor, nullptr);
        Attributes.lpSecurityDescriptor = Descriptor;
    }
    ~PrivateSecurity() { ::LocalFree(Descriptor); }
    PrivateSecurity(const PrivateSecurity&) = delete;
    PrivateSecurity& operator=(const PrivateSecurity&) = delete;
    SECURITY_ATTRIBUTES* Get() { return Descriptor ? &Attributes : nullptr; }

  private:
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    SECURITY_ATTRIBUTES Attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

} // namespace

FolderReach ReachFolder(const std::string& path) {
    const std::wstring wide = Wide(path.c_str());
    // Each level below the drive, from the top, by its own attributes: a reparse point
    // anywhere is on the way.
    for (size_t end = wide.find(L'\\', 3);; end = wide.find(L'\\', end + 1)) {
        const DWORD attributes = ::GetFileAttributesW(wide.substr(0, end).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return FolderReach::Missing;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FolderReach::ThroughLink;
        if (end == std::wstring::npos || end + 1 == wide.size()) break;
    }
    // And by where the system resolves it: a drive or a level that stands for another place
    // without saying so is on the way too.
    const HANDLE handle = ::CreateFileW(
        wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return FolderReach::Missing;
    const bool direct = ReachedDirectly(handle, wide);
    ::CloseHandle(handle);
    return direct ? FolderReach::Direct : FolderReach::ThroughLink;
}

uint32_t CreatePrivateFolder(const std::string& parent, std::string& made) {
    uint8_t random[RandomNameBytes];
    if (!RandomBytes(random, sizeof random)) return ERROR_INTERNAL_ERROR;
    const std::string folder = parent + FolderPrefix + LowerHex(random, sizeof random);
    PrivateSecurity security;
    if (!security.Get()) return ::GetLastError();
    if (!::CreateDirectoryW(Wide(folder.c_str()).c_str(), security.Get())) return ::GetLastError();
    made = folder;
    return 0;
}

uint32_t PrivateFile::Create(const std::string& parent, const char* name) {
    Delete();
    uint8_t random[RandomNameBytes];
    if (!RandomBytes(random, sizeof random)) return ERROR_INTERNAL_ERROR;
    FolderPath = parent + FolderPrefix + LowerHex(random, sizeof random);
    const std::wstring folder = Wide(FolderPath.c_str());
    PrivateSecurity security;
    if (!security.Get()) return ::GetLastError();
    // An existing folder of that name is never taken over: the creation fails.
    if (!::CreateDirectoryW(folder.c_str(), security.Get())) return ::GetLastError();
    if (const uint32_t error = Platform::Opened(
            ::CreateFileW(folder.c_str(), DELETE | FILE_LIST_DIRECTORY | SYNCHRONIZE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT |
                              FILE_FLAG_DELETE_ON_CLOSE,
                          nullptr),
            Folder)) {
        ::RemoveDirectoryW(folder.c_str());
        return error;
    }
    // The parent was swapped for a link since it was checked: the folder is elsewhere.
    if (!ReachedDirectly(Native(Folder), folder)) return ERROR_CANT_ACCESS_FILE;
    const std::string path = FolderPath + "\\" + name;
    FilePath = path;
    if (const uint32_t error = Platform::Opened(
            ::CreateFileW(Wide(path.c_str()).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                          FILE_SHARE_READ, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_OPEN_REPARSE_POINT |
                              FILE_FLAG_DELETE_ON_CLOSE,
                          nullptr),
            Handle))
        return error;
    return 0;
}

void PrivateFile::Delete() {
    if (Handle.IsOpen()) Close(Handle);
    if (Folder.IsOpen()) Close(Folder);
    FilePath.clear();
}

std::string Sha256Hex(File& file) {
    const SystemLibrary bcrypt(L"bcrypt.dll");
    const auto open =
        bcrypt.Find<decltype(::BCryptOpenAlgorithmProvider)>("BCryptOpenAlgorithmProvider");
    const auto close =
        bcrypt.Find<decltype(::BCryptCloseAlgorithmProvider)>("BCryptCloseAlgorithmProvider");
    const auto create = bcrypt.Find<decltype(::BCryptCreateHash)>("BCryptCreateHash");
    const auto hashData = bcrypt.Find<decltype(::BCryptHashData)>("BCryptHashData");
    const auto finish = bcrypt.Find<decltype(::BCryptFinishHash)>("BCryptFinishHash");
    const auto destroy = bcrypt.Find<decltype(::BCryptDestroyHash)>("BCryptDestroyHash");
    if (!open || !close || !create || !hashData || !finish || !destroy) return {};
    if (SeekFromStart(file, 0) != 0) return {};

    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!BCRYPT_SUCCESS(open(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) return {};
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool hashed = BCRYPT_SUCCESS(create(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
    std::vector<uint8_t> block(1 << 16);
    for (uint32_t got = 1; hashed && got > 0;) {
        hashed = Read(file, block.data(), uint32_t(block.size()), got) == 0 &&
                 BCRYPT_SUCCESS(hashData(hash, block.data(), got, 0));
    }
    uint8_t digest[32];
    hashed = hashed && BCRYPT_SUCCESS(finish(hash, digest, sizeof digest, 0));
    if (hash) destroy(hash);
    close(algorithm, 0);
    return hashed ? LowerHex(digest, sizeof digest) : std::string();
}

} // namespace Platform
