// The box that /? asks for, and that an unknown or malformed switch shows: the switches and
// the exit codes, in French like the rest of the program.
#pragma once
#include "installer/CommandLine.h"
#include "installer/InstallLog.h"

// Shows the box (not in the silent modes; the log takes the rejected switch) and returns the
// exit code: 0 for /?, ExitCodes::BadCommandLine for a rejected switch.
int ShowUsage(const CommandLine& line, InstallLog& log);
