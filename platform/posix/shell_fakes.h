// The host's stand-in for the shell-link object, as a test sees it: it records every call it
// receives in a journal, in order, and the links it saved.
#pragma once
#include <string>
#include <vector>

namespace Platform::Fakes {

// Entries such as "ShellLink.SetPath C:\x.exe", "ShellLink.Save C:\x.lnk", "ShellLink.Release".
extern std::vector<std::string> Journal;

// A link as its Save call found it.
struct SavedLink {
    std::string FileName;
    std::string Path;
    std::string Arguments;
    std::string WorkingDirectory;
};
extern std::vector<SavedLink> SavedLinks;

// Empties the journal and the saved links.
void Reset();

} // namespace Platform::Fakes
