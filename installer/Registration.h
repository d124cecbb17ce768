// What makes an install one that Windows lists and that can be removed: the record of what it
// installed, a copy of the program that removes it, and its key in Apps & features. Written
// after the members and before the links; a failure of any leaves the install as it is.
#pragma once
#include "installer/InstallLog.h"
#include "installer/UninstallRecord.h"
#include "platform/uninstallkey.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* RecordFileName = "Desinstaller.dat";
constexpr const char* UninstallerFileName = "Desinstaller.exe";
constexpr const char* UninstallKeyName = "Tirvo.Vardeline";

// Whether a name below the pack's folder is the record's or the uninstaller's (as Windows
// compares names).
bool IsInstallersOwnFile(std::string_view name);

// The key's values for a pack's folder (ending with '\') whose files take estimatedKiB.
std::vector<Platform::UninstallValue> UninstallValues(const std::string& packFolder,
                                                      uint32_t estimatedKiB);

// Writes the record, with what an earlier record of the pack holds and this one lacks, the
// links' paths, and the links' folders that are missing now (the link maker makes them); copies
// the running program beside it as the uninstaller; writes the key. Each is logged. False when
// any of the three failed.
bool RegisterInstall(UninstallRecord record, const std::string& packFolder,
                     const std::vector<std::string>& links, InstallLog& log);
