// Host stand-ins for the installer's platform services (COM has no host user): they answer from, and record into,
// the variables of fakes.h.
#include "platform/posix/fakes.h"
#include "platform/application.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/tempfolder.h"
#include <cstring>

namespace Platform {

namespace Fakes {

// Serves the platform calls from global variables that a test fills beforehand and reads
// afterwards; boxes, shell starts and terminations are noted and have no other effect. State
// carries over from one test to the next unless Reset runs between them. app_fakes.cpp defines
// functions of the same names in Platform, so one program links one of the two.
std::string ProgramPath;
std::vector<std::string> ModulesAsked;
std::map<std::pair<std::string, uint16_t>, std::string> Resources;
std::optional<std::string> TempFolder;
std::vector<ShellOpenCall> ShellOpens;
int Terminations = 0;
std::vector<ErrorBox> ErrorBoxes;

// The one module the host program has.
constexpr ModuleHandle ProgramModuleHandle = 0x400000;

// Leaves no resource and no temporary folder: until a test sets them, FindResourceBytes gives an
// empty result and TempFolderPath gives 0.
void Reset() {
    ProgramPath = "C:\\Vardeline.exe";
    ModulesAsked.clear();
    Resources.clear();
    TempFolder.reset();
    ShellOpens.clear();
    Terminations = 0;
    ErrorBoxes.clear();
}

} // namespace Fakes

std::string ProgramPath() { return Fakes::ProgramPath; }

ModuleHandle ProgramModule() {
    Fakes::ModulesAsked.push_back(ProgramFileName());
    return Fakes::ProgramModuleHandle;
}

ResourceBytes FindResourceBytes(ModuleHandle module, const char* type, uint16_t id) {
    if (module != Fakes::ProgramModuleHandle) return {};
    const auto found = Fakes::Resources.find({type, id});
    if (found == Fakes::Resources.end()) return {};
    // The address points into the map's own string, so the entry must stay unchanged while a
    // caller uses the bytes.
    return {found->second.data(), uint32_t(found->second.size())};
}

uint32_t TempFolderPath(char* buffer, uint32_t size) {
    if (!Fakes::TempFolder) return 0;
    const auto length = uint32_t(Fakes::TempFolder->size());
    // Too small a buffer is left untouched and the size needed, closing zero included, comes back;
    // a result not below size therefore means that nothing was copied.
    if (length + 1 > size) return length + 1;
    std::memcpy(buffer, Fakes::TempFolder->c_str(), length + 1);
    return length;
}

void ShellOpen(WindowHandle owner, const char* file, const char* parameters,
               const char* directory) {
    Fakes::ShellOpens.push_back({owner, file, parameters, directory});
}

void TerminateApplication() { Fakes::Terminations++; }

// Stays true once asked, until Reset puts the count back to 0.
bool TerminationRequested() { return Fakes::Terminations > 0; }

void ShowErrorBox(const std::string& caption, const std::string& text) {
    Fakes::ErrorBoxes.push_back({caption, text});
}

} // namespace Platform
