// The decoders' input: input blocks of InBufSize bytes, with the message pump and the progress poll
// that run once per block (the output window pumps too, once per logical block).
//
// The input never fails loudly and never reads past the member's compressed size: a failed
// or empty read only sets InputEnded, and past the member's data the buffer serves a few
// zero bytes for the bit reader's look-ahead and then ends too, so the bit reader never has
// to test for the end itself. Whether a decoder used what lies past the data is judged once
// it has finished (InputOverran), the same way for every method.
#include "unzip/input.h"
#include "platform/messages.h"
#include <algorithm>
#include <cstring>

void RefillInput() {
    // Counts are compared at 64 bits: a size near 2^31 from a damaged header must not wrap.
    const int64_t left = int64_t(Unzip.CompressedSize) - Unzip.BytesRead;
    if (left <= 0) {
        if (Unzip.PastDataBytes == 0)
            Unzip.PastDataBytes = LookAheadBytes;
        else
            Unzip.InputEnded = true;
        std::memset(Unzip.InBuf, 0, LookAheadBytes);
        Unzip.InLast = LookAheadBytes - 1;
    } else {
        PumpMessages();
        PollProgress();
        const auto wanted = uint32_t(std::min<int64_t>(left, InBufSize));
        uint32_t count = 0;
        if (Platform::Read(Unzip.InFile, Unzip.InBuf, wanted, count) != 0 || count == 0) {
            // The archive ends or fails inside the member's data: zeros, and the input ends.
            std::memset(Unzip.InBuf, 0, LookAheadBytes);
            count = 0;
            Unzip.InLast = LookAheadBytes - 1;
            Unzip.InputEnded = true;
        } else {
            Unzip.InLast = int32_t(count) - 1;
        }
        Unzip.BytesRead = int32_t(uint32_t(Unzip.BytesRead) + count);
    }
    Unzip.InPos = 0;
}

bool InputOverran() {
    if (Unzip.PastDataBytes == 0) return false;
    if (Unzip.InputEnded) return true;
    const int32_t unreadBits = (Unzip.InLast + 1 - Unzip.InPos) * 8 + Unzip.BitCount;
    return unreadBits < Unzip.PastDataBytes * 8;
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
    // Held in 16 bits; a damaged size may make it exceed 100.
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
