// The host's terminal takes UTF-8 as it is.
#include "platform/console.h"
#include <cstdio>

namespace Platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

void WriteText(OutputStream stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream == OutputStream::Out ? stdout : stderr);
}

} // namespace Platform
