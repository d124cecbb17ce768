// The member extractor and the input/output layer that every decoder works through.
//
// One extraction at a time uses the module-wide UnzipState (guarded by Busy). Decoders read
// the member only through ReadByte and NeedBits/DumpBits, and write only through the output
// window (window.h). Bits are taken least significant first: the next unread bit is bit 0 of
// BitBuf, and whole input bytes enter above the bits already held. No caller asks NeedBits
// for more than 16 bits, so BitCount never exceeds 23 and every shift stays inside the
// 32-bit BitBuf.
#pragma once
#include "platform/files.h"
#include "unzip/pathlimits.h"
#include <array>
#include <cstdint>

enum UnzipResult : int32_t {
    ResultOk = 0,
    ResultCrcMismatch = 1,
    ResultWriteFailed = 2, // output not created (also a refused output path), or a short write
    ResultReadFailed = 3,
    ResultBadData = 4,
    ResultAborted = 5,
    ResultUnsupportedMethod = 6,
    ResultEncrypted = 7,
    ResultBusy = -1,
};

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
    uint16_t GpFlags = 0;         // general-purpose flags of the local header
    bool InflateFastPaths = true; // Inflate's choice of loops for this member (inflate.h)
    uint32_t Crc = 0;             // CRC-32 register: 0xFFFFFFFF before decoding, inverted after
    int16_t Percent = 0;          // percentage last reported, 0 to 100
    uint16_t NotifyWindow = 0;    // progress receiver (zero-extended window handle); 0: none
    // With a NotifyWindow: the notification's command identifier. Without: the virtual-key
    // code of the abort key, 0 for none.
    int16_t NotifyId = 0;
    bool Aborted = false;     // set only by PollProgress; cleared on every ExtractMember call
    bool InputEnded = false;  // the input ran out, failed or was used up; set by RefillInput
    bool Busy = false;        // an extraction is in progress
    uint32_t LastPump = 0;    // tick count at the last PumpMessages; 0: never
    char* TokenPos = nullptr; // where NextPathPart continues; none when used up
};

extern UnzipState Unzip;

// A member's sizes as its central-directory entry declares them.
struct DeclaredSizes {
    uint32_t Compressed;
    uint32_t Uncompressed;
};

// The decoder of a member's compression method, as ExtractMember runs it.
using MemberDecoder = UnzipResult (*)(uint16_t method);
UnzipResult DecodeByMethod(uint16_t method);

// Extracts the member whose local header lies at LocalHeaderOffset into OutputPath.
// Attributes (Windows attribute bits; 0x10 also marks a folder) are given to the output at
// the end. NotifyWindow and NotifyId: see UnzipState.
// The member is decoded into a temporary file beside OutputPath, which replaces OutputPath
// only once the member has passed every check: a member that fails leaves a file already at
// OutputPath as it was. The declared uncompressed size bounds the output (ResultBadData
// beyond it or short of it). When the local header defers the sizes to a data descriptor,
// DirectorySizes (from the member's directory entry) gives them; without it such a member
// is decoded unbounded, up to the end of its compressed data. Tests may pass a decoder of
// their own.
UnzipResult ExtractMember(const char* ArchivePath, const char* OutputPath, uint16_t Attributes,
                          int32_t LocalHeaderOffset, uint16_t NotifyWindow, int16_t NotifyId,
                          const DeclaredSizes* DirectorySizes = nullptr,
                          MemberDecoder Decode = DecodeByMethod);

// Decodes and checks the member as ExtractMember does, into an output that stores nothing:
// no file or folder is created and nothing is reported to a window.
UnzipResult TestMember(const char* ArchivePath, int32_t LocalHeaderOffset,
                       const DeclaredSizes* DirectorySizes = nullptr);

// Bit m is set for every compression method m that ExtractMember decodes.
uint32_t SupportedMethods();

// Zero bytes served once past a member's compressed data: the bit reader looks ahead of the
// last code it takes by at most 16 bits, so a sound stream reads no further.
constexpr uint8_t LookAheadBytes = 4;

// Decoder input and output (the output window: window.h).
// Reads the next input block, never past the member's compressed size: past it, the input
// serves LookAheadBytes zero bytes once and then ends (InputEnded).
void RefillInput();
// Whether the decoder took input beyond the member's compressed data: it needed more than
// the look-ahead zeros, or it consumed some of them.
bool InputOverran();
void UpdateCrc(const uint8_t* data, uint32_t n);
void PumpMessages();
void PollProgress();
UnzipResult CopyStored();

inline uint8_t ReadByte() {
    if (Unzip.InPos > Unzip.InLast) RefillInput();
    return Unzip.InBuf[Unzip.InPos++];
}

inline void NeedBits(uint8_t n) {
    while (Unzip.BitCount < n) {
        if (Unzip.InPos > Unzip.InLast) RefillInput();
        Unzip.BitBuf |= uint32_t(Unzip.InBuf[Unzip.InPos++]) << Unzip.BitCount;
        Unzip.BitCount += 8;
    }
}

inline void DumpBits(uint8_t n) {
    Unzip.BitBuf >>= n;
    Unzip.BitCount -= n;
}

// Path helpers of the folder walk.
char* NextPathPart(char* text, char separator);
uint32_t ChangeFolder(const char* path);
uint32_t MakeFolder(const char* path);
void StampFileTime(Platform::File& file, uint32_t dosDateTime);
void SetAttributes(const char* path, uint16_t attributes);
