// Each line is written as it comes, so that a log of a run that is ended from outside holds
// every step up to that moment. A failed write is not retried: the run goes on without it.
#include "installer/InstallLog.h"

InstallLog::~InstallLog() {
    if (File.IsOpen()) Platform::Close(File);
}

uint32_t InstallLog::Open(const std::string& path) {
    return Platform::CreateWriteNoLink(path.c_str(), File);
}

void InstallLog::Line(std::string_view head, std::string_view tail) {
    if (!File.IsOpen()) return;
    std::string line;
    line.reserve(head.size() + tail.size() + 2);
    line.append(head).append(tail).append("\r\n");
    uint32_t written = 0;
    Platform::Write(File, line.data(), uint32_t(line.size()), written);
}
