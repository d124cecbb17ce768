// The program's exit codes, for the deployment tools that start it unattended. Each has a low
// byte of its own: Wine, and some tools, hand only the low byte on. 1618 and 3010 are the
// codes Windows Installer gives for the same outcomes, which those tools know.
#pragma once
#include <cstdint>

namespace ExitCodes {

constexpr int Success = 0;            // every member installed and both links made; or removed
constexpr int BadCommandLine = 1;     // an unknown or malformed switch: nothing done
constexpr int Cancelled = 2;          // the user declined the uninstall
constexpr int TempFileNotWritten = 3; // the payload's temporary file could not be written
constexpr int ArchiveRefused = 4;     // the archive unreadable or damaged: nothing installed
constexpr int Incomplete = 5;         // some members not installed
constexpr int LinkNotMade = 6;        // a link not made
constexpr int Impossible = 7;         // stopped before the extraction (folder refused, ...)
constexpr int NotRegistered = 8;      // the record, the uninstaller or the key not written
constexpr int AlreadyRunning = 1618;  // ERROR_INSTALL_ALREADY_RUNNING
constexpr int RestartNeeded = 3010;   // ERROR_SUCCESS_REBOOT_REQUIRED: files in use scheduled

} // namespace ExitCodes

// What ExtractAll reports below 0 (ArchiveUnreadable, ArchiveDamaged), and installs that ran to
// their end: the most serious failure decides, in the order the status line names them.
constexpr int InstallExitCode(int32_t notInstalled, bool registered, bool linksMade) {
    if (notInstalled < 0) return ExitCodes::ArchiveRefused;
    if (notInstalled > 0) return ExitCodes::Incomplete;
    if (!linksMade) return ExitCodes::LinkNotMade;
    if (!registered) return ExitCodes::NotRegistered;
    return ExitCodes::Success;
}
