// The known folders through shell32's SHGetKnownFolderPath, handed on in UTF-8.
#include "platform/knownfolders.h"
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/win32/wide.h"

namespace Platform {

std::string KnownFolderPath(KnownFolder folder) {
    const KNOWNFOLDERID& id = folder == KnownFolder::CommonStartMenu  ? FOLDERID_CommonStartMenu
                              : folder == KnownFolder::CommonPrograms ? FOLDERID_CommonPrograms
                                                                      : FOLDERID_PublicDesktop;
    PWSTR path = nullptr;
    std::string found;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path)))
        found = Utf8(path, int(::lstrlenW(path)));
    ::CoTaskMemFree(path);
    return found;
}

} // namespace Platform
