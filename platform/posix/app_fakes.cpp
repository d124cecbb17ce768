// Host stand-ins for the installer's platform services (COM has no host user): they answer from,
// and record into, the variables of app_fakes.h.
#include "platform/posix/app_fakes.h"
#include "platform/application.h"
#include "platform/knownfolders.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/tempfolder.h"
#include <cstring>

namespace Platform {

namespace AppFakes {

// Keeps answers and records in plain global variables: a lookup reads what a test has put there,
// and a box, a shell start or a termination is only noted, so nothing is shown, started or ended.
// The variables live as long as the program, so Reset has to run before a test that counts on the
// starting state; until the first Reset the program path is empty.
std::string ProgramPath;
std::vector<std::string> ModulesAsked;
std::map<std::pair<std::string, uint16_t>, std::string> Resources;
std::optional<std::string> TempFolder;
std::map<KnownFolder, std::string> KnownFolders;
std::vector<ShellOpenCall> ShellOpens;
bool ShellStartsAsUser = true;
int Terminations = 0;
std::vector<ErrorBox> ErrorBoxes;
std::vector<ErrorBox> InformationBoxes;

// The one module the host program has.
constexpr ModuleHandle ProgramModuleHandle = 0x400000;

// A variable added above needs its line here too, or one test's records reach the next.
void Reset() {
    ProgramPath = "C:\\Vardeline.exe";
    ModulesAsked.clear();
    Resources.clear();
    TempFolder.reset();
    KnownFolders.clear();
    ShellOpens.clear();
    ShellStartsAsUser = true;
    Terminations = 0;
    ErrorBoxes.clear();
    InformationBoxes.clear();
}

} // namespace AppFakes

std::string ProgramPath() {
    return AppFakes::ProgramPath;
}

ModuleHandle ProgramModule() {
    // The name is cut from ProgramPath at this moment, so a changed path shows in the record while
    // the handle stays the same.
    AppFakes::ModulesAsked.push_back(ProgramFileName());
    return AppFakes::ProgramModuleHandle;
}

ResourceBytes FindResourceBytes(ModuleHandle module, const char* type, uint16_t id) {
    if (module != AppFakes::ProgramModuleHandle) return {};
    const auto found = AppFakes::Resources.find({type, id});
    if (found == AppFakes::Resources.end()) return {};
    // Hands over the address of the string held in Resources, with no copy made here: changing
    // that entry or calling Reset ends its life.
    return {found->second.data(), uint32_t(found->second.size())};
}

uint32_t TempFolderPath(char* buffer, uint32_t size) {
    if (!AppFakes::TempFolder) return 0;
    const auto length = uint32_t(AppFakes::TempFolder->size());
    // The closing zero counts only in this answer: for a path of 8 characters, a buffer of 8 gives
    // 9 and stays unwritten, while a buffer of 9 is filled and gives 8.
    if (length + 1 > size) return length + 1;
    std::memcpy(buffer, AppFakes::TempFolder->c_str(), length + 1);
    return length;
}

std::string KnownFolderPath(KnownFolder folder) {
    const auto found = AppFakes::KnownFolders.find(folder);
    return found == AppFakes::KnownFolders.end() ? std::string() : found->second;
}

bool ShellOpen(WindowHandle owner, const char* file, const char* parameters,
               const char* directory) {
    // A refused start leaves no record.
    if (!AppFakes::ShellStartsAsUser) return false;
    // The three texts become std::string here, so none of them may be null.
    AppFakes::ShellOpens.push_back({owner, file, parameters, directory});
    return true;
}

void TerminateApplication() {
    AppFakes::Terminations++;
}

bool TerminationRequested() {
    return AppFakes::Terminations > 0;
}

void ShowErrorBox(const std::string& caption, const std::string& text) {
    AppFakes::ErrorBoxes.push_back({caption, text});
}

void ShowInformationBox(const std::string& caption, const std::string& text) {
    AppFakes::InformationBoxes.push_back({caption, text});
}

} // namespace Platform
