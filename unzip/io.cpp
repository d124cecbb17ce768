// The decoders' input: input blocks of InBufSize bytes, with the message pump and the progress poll
// that run once per block (the output window pumps too, once per logical block).
//
// The input never fails loudly: a failed or empty read, or a read beyond the member's data
// (more than CompressedSize + 2 bytes), only sets InputEnded while the buffer keeps serving
// its stale bytes, so the bit reader never has to test for the end itself.
#include "platform/messages.h"
#include "unzip/unzip.h"

void RefillInput() {
    // Counts are compared at 64 bits: a size near 2^31 from a damaged header must not wrap.
    if (int64_t(Unzip.BytesRead) > int64_t(Unzip.CompressedSize) + 2) {
        Unzip.InputEnded = true;
        Unzip.InLast = InBufSize - 1;
    } else {
        PumpMessages();
        PollProgress();
        uint32_t count = 0;
        if (Platform::Read(Unzip.InFile, Unzip.InBuf, InBufSize, count) != 0 || count == 0) {
            count = InBufSize;
            Unzip.InputEnded = true;
        }
        Unzip.BytesRead = int32_t(uint32_t(Unzip.BytesRead) + count);
        Unzip.InLast = int32_t(count) - 1;
    }
    Unzip.InPos = 0;
}

void PumpMessages() {
    Unzip.LastPump = Platform::TickCount();
    Platform::PumpThreadMessages(Unzip.NotifyWindow);
}

void PollProgress() {
    if (Unzip.CompressedSize == 0) return;
    int64_t percent;
    if (Unzip.BytesRead <= 1000000)
        percent = int64_t(Unzip.BytesRead) * 100 / Unzip.CompressedSize;
    else
        percent = int64_t(double(Unzip.BytesRead) * 100.0 / Unzip.CompressedSize);
    // Held in 16 bits; the refill reads past the member's data, so it may exceed 100.
    uint16_t p = uint16_t(percent);
    if (p > 100) p = 100;
    if (int16_t(p) == Unzip.Percent) return;
    Unzip.Percent = int16_t(p);
    if (Unzip.NotifyWindow != 0) {
        uint16_t word = p;
        Platform::SendProgress(Unzip.NotifyWindow, Unzip.NotifyId, &word);
        Unzip.Aborted = word == 0xFFFF;
    } else if (Unzip.NotifyId != 0) {
        Unzip.Aborted = Platform::KeyIsDown(Unzip.NotifyId);
    }
}
