// The installer's switches, read from its arguments: the names that deployment tools know
// from the common installers. A switch begins with '/' or '-', its name is read without regard
// to case, and only LOG takes a value ("/LOG=path", the quotes around the path optional).
#pragma once
#include <string>
#include <vector>

enum class Visibility {
    Normal,    // the window, waiting for a click at the end
    Silent,    // the window, closed at the end; no message box
    VerySilent // no window and no message box at all
};

struct CommandLine {
    Visibility Shown = Visibility::Normal;
    std::string LogPath; // empty: no log
    bool Help = false;
    bool Uninstall = false;
    // The first argument that is not a switch of ours, or one of ours malformed; empty when
    // every argument was read.
    std::string Rejected;
    bool Quiet() const { return Shown != Visibility::Normal; }
};

// The arguments after the program's name. A later /SILENT does not weaken an earlier
// /VERYSILENT; a later /LOG replaces an earlier one.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
