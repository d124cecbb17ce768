// Method 0: the member's bytes are read straight into the window, 32 KiB at a time, without
// passing through the input buffer, and flushed as they are.
#include "unzip/unzip.h"
#include <algorithm>

UnzipResult CopyStored() {
    while (Unzip.BytesRead < Unzip.CompressedSize && !Unzip.Aborted) {
        const auto n = uint16_t(
            std::min<int64_t>(int64_t(Unzip.CompressedSize) - Unzip.BytesRead, WindowSize));
        uint32_t got = 0;
        if (Platform::Read(Unzip.InFile, Unzip.Window, n, got) != 0 || got < n)
            return ResultReadFailed;
        if (!FlushWindow(n)) return ResultWriteFailed;
        Unzip.BytesRead += n;
        PumpMessages();
        PollProgress();
    }
    return Unzip.Aborted ? ResultAborted : ResultOk;
}
