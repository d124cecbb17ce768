// Whole-process timings for the benchmarks: a program run to its end, its start-up counted.
#pragma once
#include <string>
#include <vector>

// Runs the program (found on PATH when it names no folder) with the arguments, its output
// and errors thrown away, and returns the seconds from its start to its end; ok turns false
// when it could not start or did not exit with 0. No shell stands between, so the time is
// the program's alone.
double TimeProcess(const std::vector<std::string>& command, bool& ok);
