// Files on Windows: the kernel32 calls (W forms, paths turned from UTF-8 into UTF-16), each
// followed by GetLastError.
#include "platform/files.h"
#include <windows.h>

#include "platform/win32/native_file.h"
#include "platform/win32/wide.h"

namespace Platform {

// Sharing deletion too: the installer holds its payload open for deletion when it closes,
// and a file so held opens only for those that share its deletion.
uint32_t OpenRead(const char* path, File& file) {
    return Opened(CreateFileW(Wide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                  file);
}

uint32_t CreateWrite(const char* path, File& file) {
    return Opened(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr),
                  file);
}

uint32_t CreateWriteNoLink(const char* path, File& file) {
    // Opened as what the name itself is, a link included, then looked at before any byte goes.
    const HANDLE handle =
        CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError();
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information) ||
        information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(handle);
        return ErrorCantAccessFile;
    }
    if (!SetEndOfFile(handle)) {
        const uint32_t error = GetLastError();
        CloseHandle(handle);
        return error;
    }
    file.Handle = reinterpret_cast<intptr_t>(handle);
    return 0;
}

uint32_t CopyFileReplacing(const char* from, const char* to) {
    return CopyFileW(Wide(from).c_str(), Wide(to).c_str(), FALSE) ? 0 : GetLastError();
}

uint32_t CreateNew(const char* path, File& file) {
    return Opened(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr),
                  file);
}

uint32_t OpenDiscard(File& file) {
    return Opened(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                  file);
}

uint32_t Read(File& file, void* buffer, uint32_t count, uint32_t& got) {
    DWORD n = 0;
    const BOOL ok = ReadFile(Native(file), buffer, count, &n, nullptr);
    got = n;
    return ok ? 0 : GetLastError();
}

uint32_t Write(File& file, const void* data, uint32_t count, uint32_t& written) {
    DWORD n = 0;
    const BOOL ok = WriteFile(Native(file), data, count, &n, nullptr);
    written = n;
    return ok ? 0 : GetLastError();
}

uint32_t SeekFromStart(File& file, uint64_t offset) {
    LARGE_INTEGER distance;
    distance.QuadPart = LONGLONG(offset);
    return SetFilePointerEx(Native(file), distance, nullptr, FILE_BEGIN) ? 0 : GetLastError();
}

uint32_t FileSize(File& file, int64_t& size) {
    LARGE_INTEGER result;
    if (!GetFileSizeEx(Native(file), &result)) return GetLastError();
    size = result.QuadPart;
    return 0;
}

uint32_t Flush(File& file) {
    return FlushFileBuffers(Native(file)) ? 0 : GetLastError();
}

uint32_t Close(File& file) {
    const BOOL ok = CloseHandle(Native(file));
    file.Handle = -1;
    return ok ? 0 : GetLastError();
}

uint32_t DeleteFileAt(const char* path) {
    return DeleteFileW(Wide(path).c_str()) ? 0 : GetLastError();
}

uint32_t IdentifyFile(const char* path, FileIdentity& identity) {
    // No access asked, every sharing allowed: the file is only looked at. Backup semantics
    // open a folder too.
    const HANDLE handle =
        CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError();
    BY_HANDLE_FILE_INFORMATION information;
    const uint32_t error = GetFileInformationByHandle(handle, &information) ? 0 : GetLastError();
    CloseHandle(handle);
    if (error == 0)
        identity = {information.dwVolumeSerialNumber,
                    uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
    return error;
}

uint32_t MoveReplacing(const char* from, const char* to) {
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)
               ? 0
               : GetLastError();
}

void SetLastWriteFromDos(File& file, uint32_t dosDateTime) {
    SYSTEMTIME calendar{};
    calendar.wSecond = WORD((dosDateTime & 0x1F) * 2);
    calendar.wMinute = WORD(dosDateTime >> 5 & 0x3F);
    calendar.wHour = WORD(dosDateTime >> 11 & 0x1F);
    calendar.wDay = WORD(dosDateTime >> 16 & 0x1F);
    calendar.wMonth = WORD(dosDateTime >> 21 & 0x0F);
    calendar.wYear = WORD((dosDateTime >> 25) + 1980);
    FILETIME local, utc;
    if (SystemTimeToFileTime(&calendar, &local) && LocalFileTimeToFileTime(&local, &utc))
        SetFileTime(Native(file), nullptr, nullptr, &utc);
}

} // namespace Platform
