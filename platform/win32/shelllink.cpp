// The shell-link object on Windows: created through COM as IUnknown, then asked for
// IShellLinkW and IPersistFile. Each interface reference is held by a ComRef, so whatever
// was obtained is released also when the construction raises half-way.
#include "platform/shelllink.h"
#include "platform/errors.h"
#include <cstdint>
#include <shlobj.h>
#include <string>
#include <windows.h>

#include "platform/win32/com_ref.h"
#include "platform/win32/wide.h"

namespace Platform {

namespace {

// The system's message for an HRESULT, or "Erreur OLE" with the code when it has none.
std::string OleErrorText(HRESULT code) {
    if (std::string text = SystemMessage(static_cast<uint32_t>(code)); !text.empty()) return text;
    // Formatted by hand: the C library's formatter would be the largest part of the program.
    std::string fallback = "Erreur OLE ";
    for (int shift = 28; shift >= 0; shift -= 4)
        fallback += "0123456789ABCDEF"[(static_cast<uint32_t>(code) >> shift) & 0xF];
    return fallback;
}

} // namespace

struct ShellLink::Interfaces {
    ComRef<IUnknown> Object;
    ComRef<IShellLinkW> Link;
    ComRef<IPersistFile> File;
};

ShellLink::ShellLink() : Held(std::make_unique<Interfaces>()) {
    const HRESULT created =
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                         IID_IUnknown, Held->Object.Out());
    if (FAILED(created)) throw OleError(static_cast<uint32_t>(created), OleErrorText(created));
    if (FAILED(Held->Object->QueryInterface(IID_IShellLinkW, Held->Link.Out())))
        throw InterfaceCastError();
    if (FAILED(Held->Object->QueryInterface(IID_IPersistFile, Held->File.Out())))
        throw InterfaceCastError();
}

ShellLink::~ShellLink() = default;

void ShellLink::SetArguments(const char* arguments) {
    Held->Link->SetArguments(Wide(arguments).c_str());
}

void ShellLink::SetPath(const char* path) {
    Held->Link->SetPath(Wide(path).c_str());
}

void ShellLink::SetWorkingDirectory(const char* folder) {
    Held->Link->SetWorkingDirectory(Wide(folder).c_str());
}

bool ShellLink::Save(const char* fileName) {
    return SUCCEEDED(Held->File->Save(Wide(fileName).c_str(), FALSE));
}

} // namespace Platform
