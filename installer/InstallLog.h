// The log of a run that /LOG asked for: a UTF-8 text, one line per step, per member, per
// link and per registry value, then the outcome and the exit code. A log that was not opened
// takes every line and writes none, so the steps log without asking whether there is one.
#pragma once
#include "platform/files.h"
#include <string>
#include <string_view>

class InstallLog {
  public:
    InstallLog() = default;
    ~InstallLog();
    InstallLog(const InstallLog&) = delete;
    InstallLog& operator=(const InstallLog&) = delete;

    // Creates the file, or empties the one there, never through a link at its name; the
    // system's error code.
    uint32_t Open(const std::string& path);
    // Adds head, tail and a line break (CR LF, as Windows' editors expect).
    void Line(std::string_view head, std::string_view tail = {});

  private:
    Platform::File File;
};
