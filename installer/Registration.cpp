// The record, the uninstaller and the key. The site's address reaches the key unscrambled at
// run time, as the buttons unscramble it, so that the executable never holds it in the clear.
// The uninstaller is the running program itself, copied: started with /UNINSTALL it removes.
#include "installer/Registration.h"
#include "contact_settings.h"
#include "installer/codage.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/names.h"

namespace {

constexpr const char* DisplayName = "Tirvo \u2013 Vardeline";

// The path without its last separator, the form in which the record keeps folders: "C:\a\b.lnk"
// gives "C:\a". A path with no backslash gives "".
std::string FolderOf(const std::string& path) {
    const size_t separator = path.find_last_of('\\');
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// Any error from the attribute query counts as missing, not only a path that does not exist.
bool Missing(const std::string& path) {
    uint32_t attributes = 0;
    return Platform::GetAttributes(path.c_str(), attributes) != 0;
}

// Gives 0 when the file cannot be opened or measured: the size only feeds the estimate shown for
// the install, so a failure here does not fail the registration.
uint64_t ProgramSize(const std::string& path) {
    Platform::ClosingFile file;
    int64_t size = 0;
    if (Platform::OpenRead(path.c_str(), file.File) != 0 ||
        Platform::FileSize(file.File, size) != 0)
        return 0;
    return uint64_t(size);
}

// The pack's folder may hold spaces, as "C:\Program files" does; without the quotes a command line
// would be cut at the first one.
std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

} // namespace

// The uninstaller's search asks this at the top of the pack's folder, so that these two files are
// not taken for files the user added.
bool IsInstallersOwnFile(std::string_view name) {
    return Platform::CompareNamesIgnoringCase(name, RecordFileName) == 0 ||
           Platform::CompareNamesIgnoringCase(name, UninstallerFileName) == 0;
}

std::vector<Platform::UninstallValue> UninstallValues(const std::string& packFolder,
                                                      uint32_t estimatedKiB) {
    const std::string uninstaller = packFolder + UninstallerFileName;
    // An entry with two fields is a text. One with four is a number: its text stays empty and the
    // last field sets IsNumber.
    return {
        {"DisplayName", DisplayName},
        {"DisplayVersion", VARDELINE_VERSION_TEXT},
        {"Publisher", VARDELINE_PUBLISHER_TEXT},
        {"InstallLocation", packFolder},
        {"DisplayIcon", uninstaller},
        {"EstimatedSize", "", estimatedKiB, true},
        {"URLInfoAbout", Unscramble(ScramblingKey, ScrambledSiteAddress)},
        {"NoModify", "", 1, true},
        {"NoRepair", "", 1, true},
        {"UninstallString", Quoted(uninstaller) + " /UNINSTALL"},
        {"QuietUninstallString", Quoted(uninstaller) + " /UNINSTALL /VERYSILENT"},
    };
}

// The record is taken by value, so the entries added here stay out of the caller's copy. The three
// steps do not depend on each other's success: each is tried and logged even when the one before
// it failed.
bool RegisterInstall(UninstallRecord record, const std::string& packFolder,
                     const std::vector<std::string>& links, InstallLog& log) {
    // A link that the system gives no folder for is not made: nothing to record of it.
    for (const std::string& link : links) {
        if (link.empty()) continue;
        record.Links.push_back(link);
        const std::string folder = FolderOf(link);
        // Asked before the link maker runs; afterwards the folder would exist and the uninstaller
        // would never learn that the install made it.
        if (Missing(folder)) record.Folders.push_back(folder);
    }
    const std::string recordPath = packFolder + RecordFileName;
    UninstallRecord earlier;
    // The earlier record must be read before the write below replaces it at the same path. When it
    // is absent or unreadable nothing is merged, so a half-parsed one is never used.
    if (ReadRecordFile(recordPath, earlier)) KeepEarlierEntries(record, earlier);
    const bool recorded = WriteRecordFile(recordPath, record);
    log.Line(recorded ? "Liste de désinstallation écrite : "
                      : "Liste de désinstallation NON écrite : ",
             recordPath);

    const std::string program = Platform::ProgramPath();
    const std::string uninstaller = packFolder + UninstallerFileName;
    const uint32_t copyError = Platform::CopyFileReplacing(program.c_str(), uninstaller.c_str());
    log.Line(copyError == 0 ? "Désinstalleur copié : " : "Désinstalleur NON copié : ", uninstaller);

    uint64_t bytes = ProgramSize(program);
    // By now the record also holds the entries kept from an earlier install, so they count too.
    // The sum is 64-bit because each size alone may fill 32 bits.
    for (const RecordedFile& file : record.Files) bytes += file.Size;
    // Rounds up to whole KiB: 1 byte gives 1024 / 1024 = 1, and 1025 bytes give 2048 / 1024 = 2.
    const std::vector<Platform::UninstallValue> values =
        UninstallValues(packFolder, uint32_t((bytes + 1023) / 1024));
    const uint32_t keyError = Platform::WriteUninstallKey(UninstallKeyName, values);
    log.Line(keyError == 0 ? "Clé de désinstallation écrite : "
                           : "Clé de désinstallation NON écrite : ",
             std::string(Platform::UninstallRoot) + UninstallKeyName);
    // The values are listed in the log only when the key was written.
    for (const Platform::UninstallValue& value : values)
        if (keyError == 0)
            log.Line(std::string(value.Name) + " = ",
                     value.IsNumber ? std::to_string(value.Number) : value.Text);
    return recorded && copyError == 0 && keyError == 0;
}
