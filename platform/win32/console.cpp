// The command line and the console in UTF-16: WriteConsoleW shows every character whatever
// the console's code page; a redirected output receives UTF-8.
#include "platform/console.h"
#include <windows.h>

#include "platform/win32/wide.h"
#include <shellapi.h>

namespace Platform {

std::vector<std::string> ProgramArguments(int, char**) {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 0; arguments && i < count; i++)
        result.push_back(Utf8(arguments[i], int(wcslen(arguments[i]))));
    ::LocalFree(arguments);
    return result;
}

void WriteText(OutputStream stream, std::string_view text) {
    const HANDLE handle =
        ::GetStdHandle(stream == OutputStream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0, written = 0;
    if (::GetConsoleMode(handle, &mode)) {
        const std::wstring wide = Wide(std::string(text).c_str());
        ::WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr);
    } else {
        ::WriteFile(handle, text.data(), DWORD(text.size()), &written, nullptr);
    }
}

} // namespace Platform
