// Reads the switches one argument at a time. The system has already split the command line
// and removed its quotes (so "/LOG=C:\a b\x.log" arrives whole); quotes that still surround a
// log path are removed here, so that a path given either way names the same file.
#include "installer/CommandLine.h"
#include <cctype>
#include <string_view>

namespace {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

std::string_view Unquoted(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// Reads one switch into line; false when it is not one of ours or is malformed.
bool ReadSwitch(std::string_view argument, CommandLine& line) {
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) return false;
    const std::string_view body = argument.substr(1);
    const size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    if (equals != std::string_view::npos) {
        if (!SameName(name, "LOG")) return false;
        const std::string_view path = Unquoted(body.substr(equals + 1));
        if (path.empty()) return false;
        line.LogPath = std::string(path);
        return true;
    }
    if (SameName(name, "SILENT")) {
        if (line.Shown == Visibility::Normal) line.Shown = Visibility::Silent;
    } else if (SameName(name, "VERYSILENT") || SameName(name, "S"))
        line.Shown = Visibility::VerySilent;
    else if (SameName(name, "SUPPRESSMSGBOXES")) {
        // The silent modes show no box already; without them the boxes stay.
    } else if (SameName(name, "?") || SameName(name, "HELP"))
        line.Help = true;
    else if (SameName(name, "UNINSTALL"))
        line.Uninstall = true;
    else
        return false;
    return true;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments)
        if (!ReadSwitch(argument, line) && line.Rejected.empty()) line.Rejected = argument;
    return line;
}
