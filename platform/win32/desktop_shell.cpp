// The desktop shell's ShellExecute, reached through documented COM: the shell windows'
// desktop (IShellWindows::FindWindowSW with SWC_DESKTOP), its top-level browser, the active
// view's background object (IShellFolderViewDual), whose Application is the shell's
// IShellDispatch2. Every reference is released on every way out.
#include "platform/win32/desktop_shell.h"
#include "platform/win32/com_ref.h"

#include <exdisp.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

namespace Platform {

namespace {

// A VARIANT holding a copy of a text, cleared when it goes.
class TextVariant {
  public:
    explicit TextVariant(const wchar_t* text) {
        ::VariantInit(&Value);
        Value.vt = VT_BSTR;
        Value.bstrVal = ::SysAllocString(text);
    }
    ~TextVariant() { ::VariantClear(&Value); }
    TextVariant(const TextVariant&) = delete;
    TextVariant& operator=(const TextVariant&) = delete;
    VARIANT Value;
};

// The desktop shell's dispatch object, or an empty holder.
void FindDesktopShell(ComRef<IShellDispatch2>& shell) {
    ComRef<IShellWindows> windows;
    if (FAILED(::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER,
                                  IID_IShellWindows, windows.Out())))
        return;
    VARIANT none;
    ::VariantInit(&none);
    long desktopWindow = 0;
    ComRef<IDispatch> desktop;
    if (windows->FindWindowSW(&none, &none, SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH,
                              reinterpret_cast<IDispatch**>(desktop.Out())) != S_OK ||
        !desktop)
        return;
    ComRef<IServiceProvider> services;
    ComRef<IShellBrowser> browser;
    ComRef<IShellView> view;
    ComRef<IDispatch> background;
    ComRef<IShellFolderViewDual> folderView;
    ComRef<IDispatch> application;
    if (FAILED(desktop->QueryInterface(IID_IServiceProvider, services.Out())) ||
        FAILED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.Out())) ||
        FAILED(browser->QueryActiveShellView(reinterpret_cast<IShellView**>(view.Out()))) ||
        FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.Out())) ||
        FAILED(background->QueryInterface(IID_IShellFolderViewDual, folderView.Out())) ||
        FAILED(folderView->get_Application(reinterpret_cast<IDispatch**>(application.Out()))))
        return;
    application->QueryInterface(IID_IShellDispatch2, shell.Out());
}

} // namespace

bool OpenThroughDesktopShell(const wchar_t* file, const wchar_t* parameters,
                             const wchar_t* directory) {
    ComRef<IShellDispatch2> shell;
    FindDesktopShell(shell);
    if (!shell) return false;
    const TextVariant arguments(parameters);
    const TextVariant folder(directory);
    const TextVariant verb(L"open");
    VARIANT show;
    ::VariantInit(&show);
    show.vt = VT_I4;
    show.lVal = SW_SHOWNORMAL;
    BSTR target = ::SysAllocString(file);
    const HRESULT result =
        shell->ShellExecute(target, arguments.Value, folder.Value, verb.Value, show);
    ::SysFreeString(target);
    return SUCCEEDED(result);
}

} // namespace Platform
