// The folder helpers that the catalogue, the extractor and the driver share. Each answers
// the Windows system error code of its call (0 on success), as the platform seam does, or a
// plain yes or no; MakeFolder is the only one that creates a folder.
#pragma once
#include <cstdint>

// Makes path the process's current folder.
uint32_t ChangeFolder(const char* path);
// Creates one folder, whose parent must exist.
uint32_t MakeFolder(const char* path);
bool FolderExists(const char* Path);
// Whether path is a link, junction or other reparse point (false when it is missing): the
// installer runs elevated, and a write through one lands wherever it points.
bool IsReparsePoint(const char* path);
// Creates the folder and its missing parents; FolderPath ends with a backslash. Failures are
// ignored: the extraction that follows reports what could not be written.
void ForceFolders(const char* FolderPath);
