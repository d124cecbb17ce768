// The shell-link object on the host: it keeps what it is told and, on Save, adds the link to
// the fakes' saved links; every call goes to the journal. It never fails.
#include "platform/shelllink.h"
#include "platform/posix/shell_fakes.h"

namespace Platform {

struct ShellLink::Interfaces {
    Fakes::SavedLink Link;
};

ShellLink::ShellLink() : Held(std::make_unique<Interfaces>()) {
    Fakes::Journal.push_back("ShellLink.Create");
}

ShellLink::~ShellLink() {
    Fakes::Journal.push_back("ShellLink.Release");
}

void ShellLink::SetArguments(const char* arguments) {
    Fakes::Journal.push_back(std::string("ShellLink.SetArguments ") + arguments);
    Held->Link.Arguments = arguments;
}

void ShellLink::SetPath(const char* path) {
    Fakes::Journal.push_back(std::string("ShellLink.SetPath ") + path);
    Held->Link.Path = path;
}

void ShellLink::SetWorkingDirectory(const char* folder) {
    Fakes::Journal.push_back(std::string("ShellLink.SetWorkingDirectory ") + folder);
    Held->Link.WorkingDirectory = folder;
}

void ShellLink::Save(const char* fileName) {
    Fakes::Journal.push_back(std::string("ShellLink.Save ") + fileName);
    Held->Link.FileName = fileName;
    Fakes::SavedLinks.push_back(Held->Link);
}

} // namespace Platform
