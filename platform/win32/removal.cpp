// The uninstaller's file-system calls on Windows, in W forms. A listing is read with
// FindFirstFileW, which reports each entry's attributes and size without opening it, so that a
// file another process holds is still seen with its size.
#include "platform/removal.h"
#include "platform/folders.h"
#include <windows.h>

#include "platform/win32/private_folder.h"
#include "platform/win32/wide.h"

namespace Platform {

uint32_t ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
    entries.clear();
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(Wide((folder + "\\*").c_str()).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return ::GetLastError();
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        entries.push_back({Utf8(name.c_str(), int(name.size())),
                           (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                           (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                           uint64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow});
    } while (::FindNextFileW(search, &found));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    return error == ERROR_NO_MORE_FILES ? 0 : error;
}

uint32_t DeleteAtRestart(const std::string& path) {
    return ::MoveFileExW(Wide(path.c_str()).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)
               ? 0
               : ::GetLastError();
}

uint32_t RemoveRunningProgram(const std::string& programPath, const std::string& parent) {
    std::string folder;
    if (CreatePrivateFolder(parent, folder) == 0) {
        const size_t name = programPath.find_last_of('\\');
        const std::string moved = folder + "\\" + programPath.substr(name + 1);
        // No copy allowed: across volumes the running file could not be deleted after it.
        if (::MoveFileExW(Wide(programPath.c_str()).c_str(), Wide(moved.c_str()).c_str(), 0)) {
            const uint32_t error = DeleteAtRestart(moved);
            return error ? error : DeleteAtRestart(folder);
        }
        RemoveFolder(folder.c_str());
    }
    return DeleteAtRestart(programPath);
}

bool AskYesNo(const std::string& caption, const std::string& text) {
    return ::MessageBoxW(::GetActiveWindow(), Wide(text.c_str()).c_str(),
                         Wide(caption.c_str()).c_str(),
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

} // namespace Platform
