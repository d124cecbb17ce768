// A helper for the end-to-end tier, run under the same Wine prefix as the installer: it
// reads the live installer window from outside (texts, enabled states, progress, places),
// clicks its buttons, presses keys in it, counts its windows, finds the error box, reads
// shell links back, and stands in for the web browser and the mail program by recording what
// the shell asked them to open. It runs the installer as a deployment tool does, watching that
// it shows no window, and reads its uninstall key and the deletions it left for the restart. It
// also plays the unelevated user who attacks the elevated installer: swapping or writing the
// payload's file while it is read, holding a file open, squatting the installer's lock with a
// window of its class; named TIRVO.EXE, it records that it was started.
//
// Every wait is bounded by the timeout given in milliseconds; a command that does not find
// what it waits for prints why and exits with 1. Texts are printed in the ANSI code page, as
// the windows hold them.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr const char* FormClass = "VardelineForm";
constexpr DWORD PollMs = 10;

std::string ClassOf(HWND window) {
    char name[64];
    return std::string(name, size_t(::GetClassNameA(window, name, sizeof name)));
}

std::string TextOf(HWND window) {
    char text[4096]; // the help box's text is long
    const LRESULT length =
        ::SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return std::string(text, size_t(length));
}

BOOL CALLBACK AddWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> found;
    ::EnumChildWindows(parent, AddWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Milliseconds since 1970, on the clock that the calling script also reads.
long long NowMs() {
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    const long long ticks = (long long)now.dwHighDateTime << 32 | now.dwLowDateTime;
    return ticks / 10000 - 11644473600000LL;
}

// Polls find until it returns a window or timeoutMs has passed.
template <typename Find> HWND WaitFor(Find find, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (const HWND window = find()) return window;
        if (::GetTickCount() - start >= timeoutMs) return nullptr;
        ::Sleep(PollMs);
    }
}

HWND Form() {
    return ::FindWindowA(FormClass, nullptr);
}

HWND ChildWithText(HWND parent, const char* className, const std::string& text) {
    for (const HWND child : Descendants(parent))
        if (ClassOf(child) == className && TextOf(child) == text) return child;
    return nullptr;
}

HWND ErrorBox(const char* title) {
    for (HWND box = ::FindWindowExA(nullptr, nullptr, "#32770", title); box != nullptr;
         box = ::FindWindowExA(nullptr, box, "#32770", title))
        if (::IsWindowVisible(box)) return box;
    return nullptr;
}

void PrintPlace(const char* kind, HWND window, const std::string& value) {
    RECT place;
    ::GetWindowRect(window, &place);
    std::printf("%s\t%ld\t%ld\t%ld\t%ld\t%d\t%s\n", kind, place.left, place.top, place.right,
                place.bottom, ::IsWindowEnabled(window) ? 1 : 0, value.c_str());
}

// state: one line per window of the installer: kind, screen rectangle, enabled, value.
int State() {
    const HWND form = Form();
    if (form == nullptr) {
        std::puts("no installer window");
        return 1;
    }
    RECT client;
    ::GetClientRect(form, &client);
    std::printf("screen\t0\t0\t%d\t%d\t1\t\n", ::GetSystemMetrics(SM_CXSCREEN),
                ::GetSystemMetrics(SM_CYSCREEN));
    PrintPlace("form", form, std::to_string(client.right) + "x" + std::to_string(client.bottom));
    for (const HWND child : Descendants(form)) {
        const std::string name = ClassOf(child);
        if (name == "VardelineLabel")
            PrintPlace("label", child, TextOf(child));
        else if (name == "VardelineSpeedButton")
            PrintPlace("button", child, TextOf(child));
        else if (name == PROGRESS_CLASSA)
            PrintPlace("progress", child, std::to_string(::SendMessageA(child, PBM_GETPOS, 0, 0)));
        else if (name == "VardelineImage")
            PrintPlace("image", child, "");
        else if (name == "VardelinePanel")
            PrintPlace("panel", child, "");
    }
    return 0;
}

// wait-text TEXT TIMEOUT: until a label of the installer shows TEXT; prints the time seen.
int WaitText(const std::string& text, DWORD timeoutMs) {
    const HWND label = WaitFor(
        [&] {
            const HWND form = Form();
            return form ? ChildWithText(form, "VardelineLabel", text) : nullptr;
        },
        timeoutMs);
    if (label == nullptr) {
        std::printf("no label reads \"%s\" after %lu ms\n", text.c_str(), timeoutMs);
        return 1;
    }
    std::printf("%lld\n", NowMs());
    return 0;
}

// click CAPTION: the button's BM_CLICK, posted so that the probe does not wait for the
// handler.
int Click(const std::string& caption) {
    const HWND form = Form();
    const HWND button = form ? ChildWithText(form, "VardelineSpeedButton", caption) : nullptr;
    if (button == nullptr) {
        std::printf("no button \"%s\"\n", caption.c_str());
        return 1;
    }
    ::PostMessageA(button, BM_CLICK, 0, 0);
    return 0;
}

BOOL CALLBACK CountForm(HWND window, LPARAM count) {
    if (ClassOf(window) == FormClass) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// forms: how many installer windows exist.
int Forms() {
    int count = 0;
    ::EnumWindows(CountForm, reinterpret_cast<LPARAM>(&count));
    std::printf("%d\n", count);
    return 0;
}

// escape-while-disabled: Escape pressed in the installer window, handled there before this
// returns, while QUITTER is disabled before and after: prints "disabled" when it was so all
// along, "enabled" when not (the key then proves nothing).
int EscapeWhileDisabled() {
    const HWND form = Form();
    const HWND quitter = form ? ChildWithText(form, "VardelineSpeedButton", "QUITTER") : nullptr;
    if (quitter == nullptr) {
        std::puts("no installer window");
        return 1;
    }
    const bool before = ::IsWindowEnabled(quitter);
    ::SendMessageA(form, WM_KEYDOWN, VK_ESCAPE, 0);
    const bool after = ::IsWindow(quitter) && ::IsWindowEnabled(quitter);
    std::puts(before || after ? "enabled" : "disabled");
    return 0;
}

// wait-gone TIMEOUT: until the installer window no longer exists.
int WaitGone(DWORD timeoutMs) {
    const HWND stillThere =
        WaitFor([] { return Form() ? nullptr : ::GetDesktopWindow(); }, timeoutMs);
    if (stillThere == nullptr) {
        std::puts("the installer window is still there");
        return 1;
    }
    return 0;
}

// error-box TITLE TIMEOUT: until a message box with this title shows; prints its texts.
int ErrorBoxTexts(const char* title, DWORD timeoutMs) {
    const HWND box = WaitFor([&] { return ErrorBox(title); }, timeoutMs);
    if (box == nullptr) {
        std::printf("no box titled \"%s\"\n", title);
        return 1;
    }
    for (const HWND child : Descendants(box)) {
        const std::string text = TextOf(child);
        if (ClassOf(child) == "Static" && !text.empty()) std::printf("%s\n", text.c_str());
    }
    return 0;
}

// end-owner TITLE: ends the process that owns the box titled TITLE (the installer, stuck in
// its error box).
int EndOwner(const char* title) {
    const HWND box = ErrorBox(title);
    DWORD process = 0;
    if (box != nullptr) ::GetWindowThreadProcessId(box, &process);
    const HANDLE handle = process ? ::OpenProcess(PROCESS_TERMINATE, FALSE, process) : nullptr;
    if (handle == nullptr || !::TerminateProcess(handle, 1)) {
        std::printf("could not end the owner of \"%s\"\n", title);
        return 1;
    }
    ::CloseHandle(handle);
    return 0;
}

// dismiss-box TITLE: presses OK in the box titled TITLE, as its user would.
int DismissBox(const char* title) {
    const HWND box = ErrorBox(title);
    if (box == nullptr || !::PostMessageW(box, WM_COMMAND, IDOK, 0)) {
        std::printf("could not dismiss \"%s\"\n", title);
        return 1;
    }
    return 0;
}

// link FILE: the path, arguments and start-in folder stored in a shell link.
int ReadLink(const char* file) {
    ::CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    IPersistFile* persist = nullptr;
    wchar_t wide[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, file, -1, wide, MAX_PATH);
    char path[MAX_PATH] = "", arguments[MAX_PATH] = "", folder[MAX_PATH] = "";
    const bool read =
        ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                           reinterpret_cast<void**>(&link)) == S_OK &&
        link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)) == S_OK &&
        persist->Load(wide, STGM_READ) == S_OK &&
        link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH) == S_OK &&
        link->GetArguments(arguments, MAX_PATH) == S_OK &&
        link->GetWorkingDirectory(folder, MAX_PATH) == S_OK;
    if (persist) persist->Release();
    if (link) link->Release();
    ::CoUninitialize();
    if (!read) {
        std::printf("could not read the link %s\n", file);
        return 1;
    }
    std::printf("path\t%s\narguments\t%s\nstart in\t%s\n", path, arguments, folder);
    return 0;
}

// record FILE ARGUMENT: what a stand-in program was asked to open, appended to FILE.
int Record(const char* file, const char* argument) {
    FILE* out = std::fopen(file, "ab");
    if (out == nullptr) return 1;
    std::fprintf(out, "%s\n", argument);
    std::fclose(out);
    return 0;
}

// launch TEMP PROGRAM: starts PROGRAM with TEMP and TMP set to TEMP, and without the
// probe's standard handles, so that whoever reads the probe's output does not wait for
// PROGRAM to end.
int Launch(const char* temp, const char* program) {
    ::SetEnvironmentVariableA("TEMP", temp);
    ::SetEnvironmentVariableA("TMP", temp);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process{};
    std::string commandLine = std::string("\"") + program + "\"";
    if (!::CreateProcessA(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        std::printf("could not start %s\n", program);
        return 1;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return 0;
}

// An argument, given in the ANSI code page, in UTF-16.
std::wstring WideArgument(const char* text) {
    wchar_t wide[MAX_PATH];
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide, MAX_PATH);
    return length > 0 ? std::wstring(wide, size_t(length - 1)) : std::wstring();
}

// attack swap|write FOLDER EVIL MS: for MS milliseconds, over and over, puts EVIL's bytes in
// place of every Zip.dat in the sub-folders of FOLDER, by renaming a copy over it (swap) or by
// writing into it (write); prints how many times that went through, and how many times a
// Zip.dat was there to try.
int Attack(const std::string& mode, const char* folderArgument, const char* evilArgument,
           DWORD ms) {
    const std::wstring folder = WideArgument(folderArgument), evil = WideArgument(evilArgument);
    const std::wstring copy = folder + L"\\evil.tmp";
    std::vector<char> bytes(1 << 20);
    DWORD evilSize = 0;
    const HANDLE source = ::CreateFileW(evil.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    if (source == INVALID_HANDLE_VALUE) return 1;
    ::ReadFile(source, bytes.data(), DWORD(bytes.size()), &evilSize, nullptr);
    ::CloseHandle(source);
    int done = 0, tried = 0;
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) {
        std::vector<std::wstring> targets;
        WIN32_FIND_DATAW found;
        const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                    found.cFileName[0] != L'.')
                    targets.push_back(folder + L"\\" + found.cFileName + L"\\Zip.dat");
            } while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
        for (const std::wstring& target : targets) {
            // Only a file that is there is replaced: Windows' access list of the installer's
            // folder keeps any other program from making one in it, which Wine does not show.
            if (::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
            tried++;
            if (mode == "swap") {
                // A rename over the file needs it opened for deletion, which the installer's
                // handle, shared with no one for deletion, refuses. Asked first, so that a
                // file deleted since it was seen is never made anew in the folder (which,
                // again, only Wine's missing access list would let through).
                const HANDLE held = ::CreateFileW(
                    target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
                if (held == INVALID_HANDLE_VALUE) continue;
                ::CloseHandle(held);
                ::CopyFileW(evil.c_str(), copy.c_str(), FALSE);
                done += ::MoveFileExW(copy.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
                continue;
            }
            const HANDLE file =
                ::CreateFileW(target.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
            if (file == INVALID_HANDLE_VALUE) continue;
            DWORD written = 0;
            done += ::WriteFile(file, bytes.data(), evilSize, &written, nullptr);
            ::CloseHandle(file);
        }
    }
    ::DeleteFileW(copy.c_str());
    std::printf("%d %d\n", done, tried);
    return 0;
}

// hold FILE MS: keeps FILE open and shared with no one for MS milliseconds.
int Hold(const char* file, DWORD ms) {
    const HANDLE held = ::CreateFileW(WideArgument(file).c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::printf("could not open %s\n", file);
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    ::Sleep(ms);
    ::CloseHandle(held);
    return 0;
}

// squat NAME MS: holds the named mutex and a minimized window of the installer's class for MS
// milliseconds; then prints whether anybody raised that window.
int Squat(const char* name, DWORD ms) {
    const HANDLE mutex = ::CreateMutexW(nullptr, TRUE, WideArgument(name).c_str());
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VardelineForm";
    ::RegisterClassW(&windowClass);
    const HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"squatter",
                                          WS_OVERLAPPEDWINDOW | WS_MINIMIZE, 0, 0, 200, 100,
                                          nullptr, nullptr, windowClass.hInstance, nullptr);
    ::ShowWindow(window, SW_SHOWMINNOACTIVE);
    std::puts(mutex != nullptr && window != nullptr ? "squatting" : "could not squat");
    std::fflush(stdout);
    const DWORD start = ::GetTickCount();
    MSG message;
    while (::GetTickCount() - start < ms) {
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        ::Sleep(PollMs);
    }
    std::puts(::IsIconic(window) ? "left alone" : "raised");
    return 0;
}

struct VisibleSearch {
    DWORD ProcessId;
    std::vector<std::wstring> Seen; // the class of each visible top-level window, once
};

BOOL CALLBACK NoteVisible(HWND window, LPARAM search) {
    auto& found = *reinterpret_cast<VisibleSearch*>(search);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != found.ProcessId || !::IsWindowVisible(window)) return TRUE;
    wchar_t name[64];
    const std::wstring windowClass(name, size_t(::GetClassNameW(window, name, 64)));
    for (const std::wstring& seen : found.Seen)
        if (seen == windowClass) return TRUE;
    found.Seen.push_back(windowClass);
    return TRUE;
}

// run-watched MS COMMANDLINE: starts COMMANDLINE as it stands (the program and its arguments,
// as a deployment tool runs an uninstall string) and, every few milliseconds until it ends,
// looks for a visible top-level window of that process. Prints "exit CODE" with the whole
// 32-bit exit code, the milliseconds it ran, and the class of each visible window seen
// ("visible none" when there was none). A process that runs longer than MS is ended.
int RunWatched(const char* commandLine, DWORD ms) {
    std::wstring line = WideArgument(commandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        std::printf("could not start %s\n", commandLine);
        return 1;
    }
    ::CloseHandle(process.hThread);
    VisibleSearch search{process.dwProcessId, {}};
    const DWORD start = ::GetTickCount();
    while (::WaitForSingleObject(process.hProcess, PollMs / 2) == WAIT_TIMEOUT) {
        ::EnumWindows(NoteVisible, reinterpret_cast<LPARAM>(&search));
        if (::GetTickCount() - start > ms) {
            ::TerminateProcess(process.hProcess, 0xDEAD);
            std::puts("timeout");
        }
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hProcess);
    std::printf("exit %lu\n", static_cast<unsigned long>(code));
    std::printf("ms %lu\n", static_cast<unsigned long>(::GetTickCount() - start));
    if (search.Seen.empty()) std::puts("visible none");
    for (const std::wstring& seen : search.Seen) std::printf("visible %ls\n", seen.c_str());
    return 0;
}

// In the ANSI code page, as the other texts are printed.
std::string Narrow(const wchar_t* text) {
    char narrow[2048];
    const int length =
        ::WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    return length > 0 ? std::string(narrow, size_t(length - 1)) : std::string();
}

// uninstall-key NAME: each value of HKLM\...\Uninstall\NAME as "name<TAB>text" or
// "name<TAB>dword<TAB>number", or "no key".
int UninstallKey(const char* name) {
    const std::wstring path =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + WideArgument(name);
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        std::puts("no key");
        return 0;
    }
    for (DWORD index = 0;; index++) {
        wchar_t valueName[256];
        DWORD nameLength = 256, type = 0;
        BYTE data[4096];
        DWORD size = sizeof data - sizeof(wchar_t);
        if (::RegEnumValueW(key, index, valueName, &nameLength, nullptr, &type, data, &size) !=
            ERROR_SUCCESS)
            break;
        if (type == REG_DWORD)
            std::printf("%s\tdword\t%lu\n", Narrow(valueName).c_str(),
                        static_cast<unsigned long>(*reinterpret_cast<DWORD*>(data)));
        else {
            data[size] = data[size + 1] = 0;
            std::printf("%s\t%s\n", Narrow(valueName).c_str(),
                        Narrow(reinterpret_cast<wchar_t*>(data)).c_str());
        }
    }
    ::RegCloseKey(key);
    return 0;
}

// pending-deletions: the paths that PendingFileRenameOperations deletes at the next start (a
// source whose target is empty), one a line.
int PendingDeletions() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                        0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    std::vector<wchar_t> data(65536);
    DWORD size = DWORD(data.size() * sizeof(wchar_t) - 4), type = 0;
    const LSTATUS read = ::RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type,
                                            reinterpret_cast<BYTE*>(data.data()), &size);
    ::RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_MULTI_SZ) return 0;
    // Pairs of source and target; a source begins with \??\, an empty target means deletion.
    for (const wchar_t* at = data.data(); *at;) {
        const wchar_t* target = at + wcslen(at) + 1;
        if (*target == 0) std::printf("%s\n", Narrow(at).c_str());
        at = target + wcslen(target) + 1;
    }
    return 0;
}

// Started by the name TIRVO.EXE, the probe stands for a quiz program the installer must not
// start: it records that it ran.
bool RanAsTirvo() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const wchar_t* name = std::wcsrchr(path, L'\\');
    if (length == 0 || length >= MAX_PATH || name == nullptr ||
        ::lstrcmpiW(name + 1, L"TIRVO.EXE") != 0)
        return false;
    Record("C:\\e2e\\tirvo-started.txt", "started");
    return true;
}

int Usage() {
    std::puts("usage: probe state | wait-text TEXT MS | click CAPTION | wait-gone MS |\n"
              "       error-box TITLE MS | end-owner TITLE | dismiss-box TITLE | link FILE |\n"
              "       record FILE ARGUMENT | launch TEMP PROGRAM | forms |\n"
              "       escape-while-disabled | attack swap|write FOLDER EVIL MS |\n"
              "       hold FILE MS | squat NAME MS | run-watched MS COMMANDLINE |\n"
              "       uninstall-key NAME | pending-deletions");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (RanAsTirvo()) return 0;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto is = [&](const char* command, size_t count) {
        return args.size() == count + 1 && args[0] == command;
    };
    const auto ms = [&](size_t index) { return DWORD(std::strtoul(argv[index + 1], nullptr, 10)); };
    if (is("state", 0)) return State();
    if (is("wait-text", 2)) return WaitText(args[1], ms(2));
    if (is("click", 1)) return Click(args[1]);
    if (is("wait-gone", 1)) return WaitGone(ms(1));
    if (is("error-box", 2)) return ErrorBoxTexts(argv[2], ms(2));
    if (is("end-owner", 1)) return EndOwner(argv[2]);
    if (is("dismiss-box", 1)) return DismissBox(argv[2]);
    if (is("link", 1)) return ReadLink(argv[2]);
    if (is("record", 2)) return Record(argv[2], argv[3]);
    if (is("launch", 2)) return Launch(argv[2], argv[3]);
    if (is("forms", 0)) return Forms();
    if (is("escape-while-disabled", 0)) return EscapeWhileDisabled();
    if (is("attack", 4)) return Attack(args[1], argv[3], argv[4], ms(4));
    if (is("hold", 2)) return Hold(argv[2], ms(2));
    if (is("squat", 2)) return Squat(argv[2], ms(2));
    if (is("run-watched", 2)) return RunWatched(argv[3], ms(1));
    if (is("uninstall-key", 1)) return UninstallKey(argv[2]);
    if (is("pending-deletions", 0)) return PendingDeletions();
    return Usage();
}
