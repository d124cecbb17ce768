#include "unzip/window.h"
#include "platform/errors.h"
#include "unzip/crc32.h"
#include "unzip/input.h"

namespace {

// Counts the bytes from the current logical block's start to WindowPos and folds them into
// the CRC; false when they pass the declared size.
bool CloseBlock() {
    const uint32_t start = Unzip.WindowMark - WindowSize;
    const uint32_t n = Unzip.WindowPos - start;
    // Past the declared size nothing more is written: a crafted member cannot fill the disk.
    Unzip.BytesWritten += n;
    if (Unzip.OutputLimit >= 0 && Unzip.BytesWritten > Unzip.OutputLimit) return false;
    UpdateCrc(Unzip.Window + start, n);
    return true;
}

// Writes everything after the history up to WindowPos in one write.
bool WriteOut() {
    const uint32_t n = Unzip.WindowPos - WindowSize;
    uint32_t written = 0;
    const uint32_t error = Platform::Write(Unzip.OutFile, Unzip.Window + WindowSize, n, written);
    if (error == 0 && written == n) return true;
    Unzip.OutputError = error != 0 ? error : Platform::ErrorDiskFull;
    return false;
}

} // namespace

void StartWindow() {
    std::memset(Unzip.Window, 0, WindowSize);
    Unzip.WindowPos = WindowSize;
    Unzip.WindowMark = 2 * WindowSize;
}

bool FlushWindow() {
    if (!CloseBlock()) return false;
    PumpMessages();
    if (Unzip.WindowPos < OutBufSize) {
        Unzip.WindowMark += WindowSize;
        return true;
    }
    if (!WriteOut()) return false;
    std::memcpy(Unzip.Window, Unzip.Window + OutBufSize - WindowSize, WindowSize);
    Unzip.WindowPos = WindowSize;
    Unzip.WindowMark = 2 * WindowSize;
    return true;
}

bool FinishWindow() {
    return CloseBlock() && WriteOut();
}

bool PutBytesAcross(const uint8_t* bytes, uint32_t n) {
    while (n >= WindowRoom()) {
        const uint32_t chunk = WindowRoom();
        std::memcpy(Unzip.Window + Unzip.WindowPos, bytes, chunk);
        Unzip.WindowPos += chunk;
        bytes += chunk;
        n -= chunk;
        if (!FlushWindow()) return false;
    }
    std::memcpy(Unzip.Window + Unzip.WindowPos, bytes, n);
    Unzip.WindowPos += n;
    return true;
}
