/*
 * Thin wrappers over the platform's folder and attribute calls, plus a recursion that creates a
 * path's missing folders from the outermost inward.
 */
#include "unzip/folders.h"
#include "platform/folders.h"
#include <string>

uint32_t ChangeFolder(const char* path) {
    return Platform::SetCurrentFolder(path);
}

uint32_t MakeFolder(const char* path) {
    return Platform::CreateFolder(path);
}

bool FolderExists(const char* Path) {
    uint32_t attributes = 0;
    // A failed query answers false, as does a plain file of that name.
    return Platform::GetAttributes(Path, attributes) == 0 &&
           (attributes & Platform::AttributeFolder);
}

bool IsReparsePoint(const char* path) {
    uint32_t attributes = 0;
    return Platform::GetAttributes(path, attributes) == 0 &&
           (attributes & Platform::AttributeReparsePoint);
}

void ForceFolders(const char* FolderPath) {
    std::string folder(FolderPath);
    if (folder.empty()) return;
    folder.pop_back();
    // The recursion ends at an existing folder or a bare drive: "C:\" has become "C:" here.
    if (folder.size() < 3 || FolderExists(folder.c_str())) return;
    const size_t separator = folder.find_last_of("\\:");
    // The separator is kept because the recursive call drops the last character: "C:\A\B" gives
    // "C:\A\".
    const std::string parent =
        separator == std::string::npos ? "" : folder.substr(0, separator + 1);
    if (parent == folder) return;
    ForceFolders(parent.c_str());
    MakeFolder(folder.c_str());
}
