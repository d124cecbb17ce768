// The extractor's front door: one member of an archive into one output file (or folder), or
// tested without an output. It stands on the decoders (decoders.h) and the basement
// (state.h); the catalogue knows nothing of it, and the extract-all driver calls it.
//
// How this floor reports a failure: every outcome of a member is an UnzipResult, also a
// refused output path, a member the engine cannot read and a busy extractor, so that the
// caller can say why and go on with the next member. The one exception is the one the
// caller cannot go on from: a failed output whose partial file cannot be deleted raises
// Platform::IoError with the system's code, since that file would stay behind in the
// destination.
#pragma once
#include "unzip/results.h"
#include <cstdint>

// A member as its central-directory entry declares it, the authority over its local header.
struct DeclaredMember {
    uint32_t Compressed;
    uint32_t Uncompressed;
    uint32_t Crc32;
    uint16_t GpFlags; // also the implode options that the decoder follows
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
// beyond it or short of it). Directory, the member's directory entry, gives the sizes and
// the CRC that the output must have (and that a data descriptor must repeat); without it
// the local header gives them, and a member that defers them to a data descriptor is decoded
// unbounded, up to the end of its compressed data. Tests may pass a decoder of their own.
UnzipResult ExtractMember(const char* ArchivePath, const char* OutputPath, uint16_t Attributes,
                          int32_t LocalHeaderOffset, uint16_t NotifyWindow, int16_t NotifyId,
                          const DeclaredMember* Directory = nullptr,
                          MemberDecoder Decode = DecodeByMethod);

// ExtractMember's first half: the member decoded and checked into its temporary file beside
// OutputPath, which is left there, time-stamped and with its attributes, for the caller to
// move into place (or delete); StagedPath (PathBufferSize bytes) receives its path, or an
// empty text when nothing is left (a folder, or any result but ResultOk). A failure leaves
// nothing; OutputError then holds the system's code when the output's creation or a write
// failed.
UnzipResult StageMember(const char* ArchivePath, const char* OutputPath, uint16_t Attributes,
                        int32_t LocalHeaderOffset, uint16_t NotifyWindow, int16_t NotifyId,
                        const DeclaredMember* Directory, char* StagedPath,
                        MemberDecoder Decode = DecodeByMethod);

// Decodes and checks the member as ExtractMember does, into an output that stores nothing:
// no file or folder is created and nothing is reported to a window.
UnzipResult TestMember(const char* ArchivePath, int32_t LocalHeaderOffset,
                       const DeclaredMember* Directory = nullptr);

// Bit m is set for every compression method m that ExtractMember decodes.
uint32_t SupportedMethods();
