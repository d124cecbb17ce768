// A command-line program's words in and text out, in UTF-8 on every platform.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class OutputStream { Out, Error };

// The program's arguments, its own name first. Windows gives them from its UTF-16 command
// line (argv there is in the ANSI code page, which loses names); elsewhere argv is UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Writes text to a console as Unicode characters, and to a file or a pipe as UTF-8 bytes.
void WriteText(OutputStream stream, std::string_view text);

} // namespace Platform
