// The extractor's basement: the one module-wide UnzipState that every decoder works on, and
// the sizes of its buffers. The bit reader (input.h) and the output window (window.h) stand
// on it; no header of this floor includes a decoder or the extractor.
//
// How each floor reports a failure, and why:
// - This floor never fails loudly. The input sets InputEnded when it fails or runs out (the
//   decoder notices at its next check, and InputOverran judges what it used), the progress
//   poll sets Aborted, and the window's flushes answer false when a write fails or the output
//   passes its declared size. Decoders test these where their loops allow, so the hot paths
//   carry no result.
// - The decoders (decoders.h) return an UnzipResult, the extractor's own result, which they
//   make from these flags; the table builder answers the small codes of huffman.h.
// - The folder helpers (folders.h) and the platform seam return Windows system error codes,
//   which the caller turns into its result.
#pragma once
#include "platform/files.h"
#include "unzip/results.h"
#include <array>
#include <cstdint>

// The history every decoder may reach back into, and the output's logical block.
constexpr uint32_t WindowSize = 32768;
// The output buffer: the history, then the output gathered for one write of 224 KiB.
constexpr uint32_t OutBufSize = 8 * WindowSize;
constexpr uint32_t WindowSlack = 32; // behind the buffer, for copies that overrun
// The input block: as large as InPos, 16-bit signed, can index up to (one byte short of
// 32 KiB). Each block's end makes the decoders' fast loops stop and go on after a read, so
// fewer blocks decode faster.
constexpr uint32_t InBufSize = 32767;
static_assert(InBufSize <= 32767, "InPos, 16-bit signed, reaches InBufSize");
// Stands for a size that the local header does not give: the largest 32-bit signed value
// less 100, so that counts compared with it cannot overflow.
constexpr int32_t UnknownSize = 2147483547;

// MaskBits[n] = 2^n - 1: the n low bits of BitBuf.
constexpr std::array<uint16_t, 17> MaskBits = [] {
    std::array<uint16_t, 17> masks{};
    for (int n = 0; n <= 16; n++) masks[n] = uint16_t((1u << n) - 1);
    return masks;
}();

struct UnzipState {
    // Defined apart from the object (state.cpp), so that the object is made when the program
    // starts instead of being folded into initialized data with its 32 KiB input block.
    UnzipState();
    Platform::File InFile;  // the archive; opened and closed by ExtractMember
    Platform::File OutFile; // the output; created and closed by ExtractMember
    // OutBufSize + WindowSlack bytes, owned by ExtractMember; laid out and written through
    // by window.h, and read straight into by CopyStored.
    uint8_t* Window = nullptr;
    uint32_t WindowPos = 0;  // next free byte of Window, WindowSize to OutBufSize
    uint32_t WindowMark = 0; // end of the current logical block; WindowPos reaching it flushes
    uint8_t InBuf[InBufSize] = {}; // input block; the local header is read into its start
    int16_t InPos = 0;             // next byte of InBuf to consume
    int32_t InLast = -1;           // last valid byte of InBuf; -1: empty
    uint32_t BitBuf = 0;           // bit 0 is the next unread bit
    uint8_t BitCount = 0;          // valid bits in BitBuf, 0 to 23
    // The member's sizes: from the local header, from the directory entry when the local
    // header defers them to a data descriptor, or else UnknownSize.
    int32_t CompressedSize = 0;
    int32_t BytesRead = 0; // archive bytes taken for this member, added by each refill
    // Zero bytes that RefillInput served past the member's compressed data for the bit
    // reader's look-ahead: 0, or LookAheadBytes once the data is used up.
    uint8_t PastDataBytes = 0;
    int32_t UncompressedSize = 0;
    // The declared uncompressed size that bounds the output, -1 when none is known. The block
    // that passes it fails and nothing more is written; an output that ends short of it fails.
    int64_t OutputLimit = -1;
    // Output bytes of this member in closed blocks (counted and in the CRC; the file receives
    // them at the next write of the gathered output), counted at 64 bits.
    int64_t BytesWritten = 0;
    // General-purpose flags: the directory entry's when the extractor is given it, else the
    // local header's.
    uint16_t GpFlags = 0;
    bool InflateFastPaths = true; // Inflate's choice of loops for this member (inflate.h)
    uint32_t Crc = 0;             // CRC-32 register: 0xFFFFFFFF before decoding, inverted after
    int16_t Percent = 0;          // percentage last reported, 0 to 100
    uint16_t NotifyWindow = 0;    // progress receiver (zero-extended window handle); 0: none
    // With a NotifyWindow: the notification's command identifier. Without: the virtual-key
    // code of the abort key, 0 for none.
    int16_t NotifyId = 0;
    bool Aborted = false;    // set only by PollProgress; cleared on every ExtractMember call
    bool InputEnded = false; // the input ran out, failed or was used up; set by RefillInput
    bool Busy = false;       // an extraction is in progress
    uint32_t LastPump = 0;   // tick count at the last PumpMessages; 0: never
    // The system error code of the output's last failed creation, write or move, so that the
    // caller can name the cause (a full disk, a denied access); 0 when none failed. Cleared
    // on every ExtractMember call.
    uint32_t OutputError = 0;
    char* TokenPos = nullptr; // where NextPathPart continues; none when used up
};

extern UnzipState Unzip;
