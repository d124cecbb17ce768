// The system's folders for every user, as the known-folder API names them. The installer runs
// elevated: its links go where only administrators write and every user finds them, never
// where the user's own registry values point.
#pragma once
#include <string>

namespace Platform {

enum class KnownFolder {
    CommonStartMenu, // the Start menu of all users
    CommonPrograms,  // its programs folder
    PublicDesktop,   // the desktop of all users
};

// The folder's path without a final backslash; empty when the system knows none.
std::string KnownFolderPath(KnownFolder folder);

} // namespace Platform
