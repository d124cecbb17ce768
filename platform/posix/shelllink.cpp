// The shell-link object on the host: it keeps what it is told and, on Save, writes a file of
// that name and adds the link to the fakes' saved links; every call goes to the journal. Its
// save fails as Windows' does where the file cannot be written.
#include "platform/shelllink.h"
#include "platform/posix/paths.h"
#include "platform/posix/shell_fakes.h"
#include <fcntl.h>
#include <unistd.h>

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

bool ShellLink::Save(const char* fileName) {
    Fakes::Journal.push_back(std::string("ShellLink.Save ") + fileName);
    const auto host = Posix::HostPath(fileName);
    const int fd =
        host ? ::open(host->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
    if (fd < 0) return false;
    ::close(fd);
    Held->Link.FileName = fileName;
    Fakes::SavedLinks.push_back(Held->Link);
    return true;
}

} // namespace Platform
