// The system's message for an error code, through FormatMessageW in the user's language.
#include "platform/errors.h"
#include <windows.h>

#include "platform/win32/wide.h"

namespace Platform {

std::string SystemMessage(uint32_t code) {
    wchar_t buffer[512];
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0, buffer, 512, nullptr);
    while (length > 0 && (buffer[length - 1] <= L' ' || buffer[length - 1] == L'.')) --length;
    return Utf8(buffer, int(length));
}

} // namespace Platform
