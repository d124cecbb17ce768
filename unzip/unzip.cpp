// ExtractMember: one member of an archive into one output file (or one folder).
//
// The extractor reads the member's local header, creates a temporary file beside the output
// (entering and creating the missing folders one by one when the creation finds no path),
// runs the decoder of the method, checks the size and the CRC-32 of what was written, stamps
// the file's time and sets its attributes, and only then moves it over the output. A member
// that fails leaves no file of its own behind and a file already at the output untouched.
// Whatever way an extraction ends, also by a raised error, Busy is cleared and the window
// released, so that one failure never blocks the extractions after it.
#include "unzip/unzip.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "unzip/decoders.h"
#include "unzip/folders.h"
#include "unzip/input.h"
#include "unzip/lentblock.h"
#include "unzip/pathlimits.h"
#include "unzip/zipformat.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

UnzipState::UnzipState() = default;

namespace {

constexpr uint32_t StaleBusyMs = 30000;

// The extractor's own routines of the folder walk and the output's last touches.
char* NextPathPart(char* text, char separator) {
    if (text) Unzip.TokenPos = text;
    if (!Unzip.TokenPos) return nullptr;
    char* part = Unzip.TokenPos;
    char* found = std::strchr(part, separator);
    if (found) {
        *found = '\0';
        Unzip.TokenPos = found + 1;
    } else {
        Unzip.TokenPos = nullptr;
    }
    return part;
}

void StampFileTime(Platform::File& file, uint32_t dosDateTime) {
    Platform::SetLastWriteFromDos(file, dosDateTime);
}

void SetAttributes(const char* path, uint16_t attributes) {
    Platform::SetAttributes(path, attributes);
}

// Clears Aborted and OutputError and takes the busy guard; false while another extraction
// holds it and has pumped within the last 30 seconds.
bool ClaimExtractor() {
    Unzip.Aborted = false;
    Unzip.OutputError = 0;
    if (Unzip.Busy) {
        if (Unzip.LastPump == 0 || Platform::TickCount() - Unzip.LastPump <= StaleBusyMs)
            return false;
        Unzip.Busy = false;
    }
    return true;
}

// What one extraction owns from the busy guard on: Busy, the window and the two files.
class Extraction {
  public:
    // partialPath: where the output is written until it is moved into place; none when the
    // output is not a file of its own.
    explicit Extraction(const char* partialPath)
        : Window(Unzip.Window, std::make_unique_for_overwrite<uint8_t[]>(OutBufSize + WindowSlack)),
          PartialPath(partialPath) {
        Unzip.Busy = true;
    }
    ~Extraction() {
        // Still open only when an error is raised out of the decoder: drop its partial output.
        if (Unzip.OutFile.IsOpen()) {
            Platform::Close(Unzip.OutFile);
            if (PartialPath) Platform::DeleteFileAt(PartialPath);
        }
        if (Unzip.InFile.IsOpen()) Platform::Close(Unzip.InFile);
        Unzip.Busy = false;
    }
    Extraction(const Extraction&) = delete;
    Extraction& operator=(const Extraction&) = delete;

  private:
    const LentBlock<uint8_t[]> Window;
    const char* PartialPath;
};

bool IsSupported(uint16_t method) {
    return method < 32 && (SupportedMethods() >> method & 1);
}

// Enters each folder of the path from its drive root on, creating those that cannot be
// entered; stops at the first that can be neither. Cuts the path buffer as it goes.
void WalkFolders(char* path) {
    char* lastSeparator = std::strrchr(path, '\\');
    const char* lastPart = lastSeparator ? lastSeparator + 1 : nullptr;
    char* part = NextPathPart(path, '\\');
    if (part && part[0] != '\0' && part[1] == ':') {
        const char root[4] = {part[0], ':', '\\', '\0'};
        ChangeFolder(root);
        part = NextPathPart(nullptr, '\\');
    }
    while (part && part != lastPart) {
        uint32_t result = ChangeFolder(part);
        if (result != 0) {
            result = MakeFolder(part);
            if (result == 0) result = ChangeFolder(part);
        }
        if (result != 0) return;
        part = NextPathPart(nullptr, '\\');
    }
}

// Reads until count bytes came, the file ended or a read failed; returns how many came.
uint32_t ReadFully(Platform::File& file, uint8_t* buffer, uint32_t count) {
    uint32_t have = 0, got = 1;
    while (have < count && got > 0 && Platform::Read(file, buffer + have, count - have, got) == 0)
        have += got;
    return have;
}

// What the local header tells about one member, with the sizes resolved.
struct Member {
    uint16_t Method = 0;
    uint32_t DosDateTime = 0;
    // The CRC the output must have: the directory entry's, else the local header's; unknown
    // without a directory entry when the local header defers it to the data descriptor.
    uint32_t ExpectedCrc = 0;
    bool ExpectedCrcKnown = true;
    uint32_t DataOffset = 0; // the member's first data byte in the archive
    // The local header carries a ZIP64 field: a data descriptor's sizes take 8 bytes each.
    bool WideDescriptor = false;
};

// The data descriptor behind the member's data, with or without its signature. It lies where
// the declared compressed data ends; when no size bounds the member, where the decoder
// stopped taking bytes (the next byte boundary), and the sizes that tell its form are those
// the decoding took and gave.
Zip::DataDescriptor ReadDescriptor(const Member& member) {
    const int64_t outputLength =
        Unzip.UncompressedSize == UnknownSize ? Unzip.BytesWritten : Unzip.UncompressedSize;
    int64_t dataLength = Unzip.CompressedSize;
    if (Unzip.CompressedSize == UnknownSize)
        dataLength =
            int64_t(Unzip.BytesRead) - (Unzip.InLast + 1 - Unzip.InPos) - Unzip.BitCount / 8;
    // What cannot be read stays zero, and the CRC then differs.
    uint8_t descriptor[Zip::DescriptorReadSize] = {};
    const uint64_t at = uint64_t(member.DataOffset) + uint64_t(dataLength);
    if (Platform::SeekFromStart(Unzip.InFile, at) == 0)
        ReadFully(Unzip.InFile, descriptor, sizeof descriptor);
    return Zip::ReadDataDescriptor(descriptor, uint64_t(dataLength), uint64_t(outputLength),
                                   member.WideDescriptor);
}

// Opens the archive, reads and checks the member's local header and leaves the archive at
// the member's first data byte; sets the member's sizes, GpFlags and OutputLimit. Every
// refusal here comes before any output exists.
UnzipResult OpenMember(const char* archivePath, int32_t localHeaderOffset,
                       const DeclaredMember* directory, Member& member) {
    if (Platform::OpenRead(archivePath, Unzip.InFile) != 0) return ResultReadFailed;
    uint32_t got = 0;
    if (Platform::SeekFromStart(Unzip.InFile, uint32_t(localHeaderOffset)) != 0)
        return ResultBadData;
    if (Platform::Read(Unzip.InFile, Unzip.InBuf, Zip::LocalHeaderSize, got) != 0 ||
        got < Zip::LocalHeaderSize)
        return ResultBadData;
    const uint8_t* header = Unzip.InBuf;
    if (!Zip::HasSignature(header, Zip::LocalHeaderSignature)) return ResultBadData;

    member.Method = Zip::Get16(header + Zip::Local::Method);
    member.DosDateTime = Zip::Get32(header + Zip::Local::DosTime);
    member.ExpectedCrc = Zip::Get32(header + Zip::Local::Crc32);
    uint32_t compressed = Zip::Get32(header + Zip::Local::CompressedSize);
    uint32_t uncompressed = Zip::Get32(header + Zip::Local::UncompressedSize);
    Unzip.GpFlags = Zip::Get16(header + Zip::Local::Flags);
    const uint32_t extraLength = Zip::Get16(header + Zip::Local::ExtraLength);
    member.DataOffset = uint32_t(localHeaderOffset) + Zip::LocalHeaderSize +
                        Zip::Get16(header + Zip::Local::NameLength) + extraLength;
    if (extraLength > 0) {
        std::vector<uint8_t> extra(extraLength);
        if (Platform::SeekFromStart(Unzip.InFile, member.DataOffset - extraLength) != 0 ||
            ReadFully(Unzip.InFile, extra.data(), extraLength) != extraLength)
            return ResultBadData;
        member.WideDescriptor = Zip::FindZip64Block(extra.data(), extraLength).Data != nullptr;
    }

    const bool sizesDeferred = (Unzip.GpFlags & Zip::FlagDataDescriptor) && compressed == 0;
    bool bounded = true;
    member.ExpectedCrcKnown = !(Unzip.GpFlags & Zip::FlagDataDescriptor);
    // The directory's sizes and CRC, when given, are the member's: a local header that says
    // others bounds and judges nothing.
    if (directory) {
        compressed = directory->Compressed;
        uncompressed = directory->Uncompressed;
        member.ExpectedCrc = directory->Crc32;
        member.ExpectedCrcKnown = true;
        Unzip.GpFlags = directory->GpFlags;
    } else if (sizesDeferred && member.Method != Zip::MethodStored) {
        compressed = uncompressed = uint32_t(UnknownSize);
        bounded = false;
    }
    Unzip.CompressedSize = int32_t(compressed);
    Unzip.UncompressedSize = int32_t(uncompressed);
    Unzip.OutputLimit = bounded ? int64_t(uncompressed) : -1;

    if (!IsSupported(member.Method)) return ResultUnsupportedMethod;
    if (Unzip.GpFlags & Zip::FlagEncrypted) return ResultEncrypted;
    // 0xFFFFFFFF marks sizes kept in a ZIP64 extra field, which this engine does not read.
    if (compressed == Zip::Zip64Marker || uncompressed == Zip::Zip64Marker) return ResultBadData;
    // The counts of the input and output are 32-bit signed.
    if (compressed > uint32_t(INT32_MAX) || uncompressed > uint32_t(INT32_MAX))
        return ResultUnsupportedMethod;
    if (member.Method == Zip::MethodStored && compressed != uncompressed) return ResultBadData;

    Unzip.BytesRead = 0;
    Unzip.PastDataBytes = 0;
    Platform::SeekFromStart(Unzip.InFile, member.DataOffset);
    return ResultOk;
}

// Runs the member's decoder into OutFile and checks the output against the declared size
// and the CRC. InFile is closed at the end; OutFile stays open.
UnzipResult DecodeMember(Member& member, uint16_t notifyWindow, int16_t notifyId,
                         MemberDecoder decode) {
    Unzip.InputEnded = false;
    Unzip.NotifyWindow = notifyWindow;
    Unzip.NotifyId = notifyId;
    PumpMessages();
    Unzip.Percent = 0;
    if (notifyWindow != 0)
        Platform::SendProgress(notifyWindow, notifyId, reinterpret_cast<uint16_t*>(&Unzip.Percent));

    Unzip.Crc = 0xFFFFFFFF;
    Unzip.BytesWritten = 0;
    UnzipResult result = decode(member.Method);
    // A decoder stops at the flush that passes the limit; its write failure means bad data.
    const bool bounded = Unzip.OutputLimit >= 0;
    if (bounded && Unzip.BytesWritten > Unzip.OutputLimit) result = ResultBadData;
    // A stream that runs past its compressed size is bad data, whatever it decoded to.
    if (InputOverran() && result != ResultAborted) result = ResultBadData;
    Unzip.Crc = ~Unzip.Crc;
    // A descriptor's CRC must be the output's too, beside the directory's.
    const bool descriptorDiffers = result == ResultOk &&
                                   (Unzip.GpFlags & Zip::FlagDataDescriptor) &&
                                   ReadDescriptor(member).Crc != Unzip.Crc;
    Platform::Close(Unzip.InFile);

    if (result != ResultOk) return result;
    if (descriptorDiffers || (member.ExpectedCrcKnown && member.ExpectedCrc != Unzip.Crc))
        return ResultCrcMismatch;
    if (bounded && Unzip.BytesWritten < Unzip.OutputLimit) return ResultBadData;
    return ResultOk;
}

bool SameName(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (std::tolower(uint8_t(*a)) != std::tolower(uint8_t(*b))) return false;
    return *a == *b;
}

// The temporary file of a candidate number in the output's own folder (the final move is
// then a rename on one volume): "~", two hex digits, ".tmp", cut so that the path stays
// within MaxPathUnits. The low digit comes first, so that names cut short still differ.
// False when the name would be the output's own.
bool TemporaryPath(const char* path, unsigned candidate, char* temporary) {
    static constexpr char Hex[] = "0123456789abcdef";
    const char* lastSeparator = std::strrchr(path, '\\');
    const size_t folderLength = lastSeparator ? size_t(lastSeparator - path + 1) : 0;
    const char name[] = {'~', Hex[candidate & 15], Hex[candidate >> 4 & 15], '.', 't', 'm', 'p',
                         '\0'};
    const size_t room = MaxPathUnits - Utf16Length({path, folderLength});
    const size_t nameLength = std::min(room, sizeof name - 1);
    std::memcpy(temporary, path, folderLength);
    std::memcpy(temporary + folderLength, name, nameLength);
    temporary[folderLength + nameLength] = '\0';
    return !SameName(temporary + folderLength, path + folderLength);
}

// Creates OutFile under the first free temporary name; never truncates an existing file.
uint32_t CreateTemporary(const char* path, char* temporary) {
    constexpr unsigned Candidates = 256;
    uint32_t error = Platform::ErrorFileExists;
    for (unsigned candidate = 0; candidate < Candidates; candidate++) {
        if (!TemporaryPath(path, candidate, temporary)) continue;
        error = Platform::CreateNew(temporary, Unzip.OutFile);
        if (error != Platform::ErrorFileExists && error != Platform::ErrorAlreadyExists) break;
    }
    return error;
}

// Moves the checked temporary file over the output. A failed move leaves the output as it
// was and removes the temporary file (its attributes cleared first: it may be read-only).
UnzipResult CommitOutput(const char* temporary, const char* path) {
    const uint32_t error = Platform::MoveReplacing(temporary, path);
    if (error == 0) return ResultOk;
    Unzip.OutputError = error;
    Platform::SetAttributes(temporary, 0);
    Platform::DeleteFileAt(temporary);
    return ResultWriteFailed;
}

} // namespace

UnzipResult DecodeByMethod(uint16_t method) {
    if (method >= Zip::MethodReduced1 && method <= Zip::MethodReduced4) return Unreduce(method);
    switch (method) {
    case Zip::MethodStored: return CopyStored();
    case Zip::MethodShrunk: return Unshrink();
    case Zip::MethodImploded: return Explode();
    case Zip::MethodDeflated: return Inflate();
    default: return ResultUnsupportedMethod;
    }
}

uint32_t SupportedMethods() {
    uint32_t methods = 1u << Zip::MethodStored | 1u << Zip::MethodShrunk |
                       1u << Zip::MethodImploded | 1u << Zip::MethodDeflated;
    for (uint16_t m = Zip::MethodReduced1; m <= Zip::MethodReduced4; m++) methods |= 1u << m;
    return methods;
}

UnzipResult StageMember(const char* ArchivePath, const char* OutputPath, uint16_t Attributes,
                        int32_t LocalHeaderOffset, uint16_t NotifyWindow, int16_t NotifyId,
                        const DeclaredMember* Directory, char* StagedPath, MemberDecoder Decode) {
    StagedPath[0] = '\0';
    if (!ClaimExtractor()) return ResultBusy;

    // The output path, with the backslash that marks a folder, must be one that Windows takes
    // and fit the path buffer; an empty one names nothing. Both are refused before anything
    // is opened or created.
    const size_t pathLength = std::strlen(OutputPath);
    const bool appendSeparator = (Attributes & Platform::AttributeFolder) && pathLength > 0 &&
                                 OutputPath[pathLength - 1] != '\\';
    if (pathLength == 0 || Utf16Length(OutputPath) + appendSeparator > MaxPathUnits ||
        pathLength + appendSeparator > PathBufferSize - 1)
        return ResultWriteFailed;
    char path[PathBufferSize];
    std::memcpy(path, OutputPath, pathLength + 1);
    if (appendSeparator) std::strcat(path, "\\");

    char temporary[PathBufferSize] = {};
    Extraction extraction(temporary);
    Member member;
    if (const UnzipResult refused = OpenMember(ArchivePath, LocalHeaderOffset, Directory, member))
        return refused;

    const bool namesFolder = path[std::strlen(path) - 1] == '\\';
    uint32_t error = namesFolder ? Platform::ErrorPathNotFound : CreateTemporary(path, temporary);
    if (error == Platform::ErrorPathNotFound) {
        char walked[PathBufferSize];
        std::memcpy(walked, path, sizeof walked);
        WalkFolders(walked);
        if (namesFolder) return ResultOk;
        error = CreateTemporary(path, temporary);
    }
    if (error != 0) {
        Unzip.OutputError = error;
        return ResultWriteFailed;
    }

    UnzipResult result = DecodeMember(member, NotifyWindow, NotifyId, Decode);
    StampFileTime(Unzip.OutFile, member.DosDateTime);
    Platform::Close(Unzip.OutFile);

    if (result == ResultOk) {
        Unzip.Percent = 100;
        if (NotifyWindow != 0) {
            auto* percent = reinterpret_cast<uint16_t*>(&Unzip.Percent);
            Platform::SendProgress(NotifyWindow, NotifyId, percent);
            if (*percent == 0xFFFF) result = ResultAborted;
        }
        if (result == ResultOk) {
            SetAttributes(temporary, Attributes);
            std::memcpy(StagedPath, temporary, sizeof temporary);
            return ResultOk;
        }
        Platform::DeleteFileAt(temporary);
    } else if (result == ResultCrcMismatch) {
        Platform::DeleteFileAt(temporary);
    } else if (const uint32_t deleteError = Platform::DeleteFileAt(temporary)) {
        throw Platform::IoError(deleteError, temporary);
    }
    return result;
}

UnzipResult ExtractMember(const char* ArchivePath, const char* OutputPath, uint16_t Attributes,
                          int32_t LocalHeaderOffset, uint16_t NotifyWindow, int16_t NotifyId,
                          const DeclaredMember* Directory, MemberDecoder Decode) {
    char staged[PathBufferSize];
    const UnzipResult result = StageMember(ArchivePath, OutputPath, Attributes, LocalHeaderOffset,
                                           NotifyWindow, NotifyId, Directory, staged, Decode);
    if (result != ResultOk || staged[0] == '\0') return result;
    return CommitOutput(staged, OutputPath);
}

UnzipResult TestMember(const char* ArchivePath, int32_t LocalHeaderOffset,
                       const DeclaredMember* Directory) {
    if (!ClaimExtractor()) return ResultBusy;
    Extraction extraction(nullptr);
    Member member;
    if (const UnzipResult refused = OpenMember(ArchivePath, LocalHeaderOffset, Directory, member))
        return refused;
    if (Platform::OpenDiscard(Unzip.OutFile) != 0) return ResultWriteFailed;
    const UnzipResult result = DecodeMember(member, 0, 0, DecodeByMethod);
    Platform::Close(Unzip.OutFile);
    return result;
}
