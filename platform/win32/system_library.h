// A library of the system folder loaded at run time: the installer runs elevated and imports
// statically only what Windows maps from its KnownDLLs, so any other library is taken from
// the system folder alone, never from the program's folder or the PATH.
#pragma once
#include <windows.h>

namespace Platform {

class SystemLibrary {
  public:
    explicit SystemLibrary(const wchar_t* name)
        : Module(::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}
    ~SystemLibrary() {
        if (Module != nullptr) ::FreeLibrary(Module);
    }
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    // Leaves the library loaded for the rest of the process, for what lives in it beyond the
    // calls made through this object (a window class, say).
    void KeepLoaded() { Module = nullptr; }

    // The function of that name as Function's type, or nullptr.
    template <class Function> Function* Find(const char* name) const {
        if (Module == nullptr) return nullptr;
        // Through the one function type that converts to every other without a warning.
        return reinterpret_cast<Function*>(
            reinterpret_cast<void (*)()>(::GetProcAddress(Module, name)));
    }

  private:
    HMODULE Module;
};

} // namespace Platform
