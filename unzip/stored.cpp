// Method 0: the member's bytes are read straight into the output window, up to a logical
// block at a time, without passing through the input buffer.
#include "unzip/decoders.h"
#include "unzip/input.h"
#include "unzip/window.h"
#include <algorithm>

UnzipResult CopyStored() {
    StartWindow();
    while (Unzip.BytesRead < Unzip.CompressedSize && !Unzip.Aborted) {
        const auto n = uint32_t(
            std::min<int64_t>(int64_t(Unzip.CompressedSize) - Unzip.BytesRead, WindowRoom()));
        uint32_t got = 0;
        if (Platform::Read(Unzip.InFile, Unzip.Window + Unzip.WindowPos, n, got) != 0 || got < n)
            return ResultReadFailed;
        Unzip.WindowPos += n;
        Unzip.BytesRead += int32_t(n);
        // A full block is flushed, which pumps; a last partial one pumps here.
        if (Unzip.WindowPos == Unzip.WindowMark) {
            if (!FlushWindow()) return ResultWriteFailed;
        } else {
            PumpMessages();
        }
        PollProgress();
    }
    if (Unzip.Aborted) return ResultAborted;
    return FinishWindow() ? ResultOk : ResultWriteFailed;
}
