// What the host build's stand-ins for the installer's platform services were asked, and
// what they answer: the program's path and resources, the temporary folder, the known
// folders, the shell, termination and the message boxes. A test sets the answers and reads
// the records.
#pragma once
#include "platform/knownfolders.h"
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Platform::AppFakes {

struct ShellOpenCall {
    intptr_t Owner;
    std::string File;
    std::string Parameters;
    std::string Directory;
};

struct ErrorBox {
    std::string Caption;
    std::string Text;
};

extern std::string ProgramPath;               // "C:\Vardeline.exe" after Reset
extern std::vector<std::string> ModulesAsked; // names given to ProgramModule's lookup
// Resources of the program module by type and identifier.
extern std::map<std::pair<std::string, uint16_t>, std::string> Resources;
extern std::optional<std::string> TempFolder;           // none: the system reports a failure
extern std::map<KnownFolder, std::string> KnownFolders; // a folder missing here is unknown
extern std::vector<ShellOpenCall> ShellOpens;
extern bool ShellStartsAsUser; // what ShellOpen answers: true after Reset
extern int Terminations;
extern std::vector<ErrorBox> ErrorBoxes;
extern std::vector<ErrorBox> InformationBoxes;

void Reset();

} // namespace Platform::AppFakes
