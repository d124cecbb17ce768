// The shell-link COM object (CLSID_ShellLink) through its IShellLinkW and IPersistFile
// interfaces, held from construction to destruction. COM must be open on the calling thread.
// The setters report nothing: their callers do not look at the results.
#pragma once
#include <memory>

namespace Platform {

class ShellLink {
  public:
    // Raises OleError when the object cannot be created and InterfaceCastError when it
    // lacks one of the two interfaces.
    ShellLink();
    ~ShellLink();
    ShellLink(const ShellLink&) = delete;
    ShellLink& operator=(const ShellLink&) = delete;

    void SetArguments(const char* arguments);
    void SetPath(const char* path);
    void SetWorkingDirectory(const char* folder);
    // Writes the link to fileName (UTF-8, like every text given here) without making it the
    // object's current file; false when it could not be written.
    bool Save(const char* fileName);

  private:
    struct Interfaces;
    std::unique_ptr<Interfaces> Held;
};

} // namespace Platform
