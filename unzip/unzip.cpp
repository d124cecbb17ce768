// ExtractMember: one member of an archive into one output file (or one folder).
//
// The extractor reads the member's local header, creates the output (entering and creating
// the missing folders one by one when the creation finds no path), runs the decoder of the
// method, checks the CRC-32 of what was written and stamps the file's time. A member that
// fails after its output was created leaves no file behind. Whatever way an extraction
// ends, also by a raised error, Busy is cleared and the window released, so that one
// failure never blocks the extractions after it.
#include "archive/packdefs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "unzip/decoders.h"
#include <cstring>
#include <memory>

UnzipState Unzip;

namespace {

constexpr uint32_t ErrorPathNotFound = 3;
constexpr uint32_t StaleBusyMs = 30000;

// What one extraction owns from the busy guard on: Busy, the window and the two files.
class Extraction {
  public:
    explicit Extraction(const char* outputPath)
        : Window(std::make_unique<uint8_t[]>(WindowSize)), OutputPath(outputPath) {
        Unzip.Window = Window.get();
        Unzip.Busy = true;
    }
    ~Extraction() {
        // Still open only when an error is raised out of the decoder: drop its partial output.
        if (Unzip.OutFile.IsOpen()) {
            Platform::Close(Unzip.OutFile);
            Platform::DeleteFileAt(OutputPath);
        }
        if (Unzip.InFile.IsOpen()) Platform::Close(Unzip.InFile);
        Unzip.Window = nullptr;
        Unzip.Busy = false;
    }
    Extraction(const Extraction&) = delete;
    Extraction& operator=(const Extraction&) = delete;

  private:
    std::unique_ptr<uint8_t[]> Window;
    const char* OutputPath;
};

UnzipResult RunDecoder(uint16_t method) {
    if (method >= Zip::MethodReduced1 && method <= Zip::MethodReduced4) return Unreduce(method);
    switch (method) {
    case Zip::MethodStored: return CopyStored();
    case Zip::MethodShrunk: return Unshrink();
    case Zip::MethodImploded: return Explode();
    case Zip::MethodDeflated: return Inflate();
    default: return ResultUnsupportedMethod;
    }
}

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

// The CRC of the data descriptor behind the member's data (its 4-byte signature skipped, not
// compared). The bytes already loaded into the bit reader and the input buffer are used
// first; the rest is read from the archive where the last input block ended, whatever the
// member's compressed size, so a descriptor that crosses an input block is read whole.
uint32_t ReadDescriptorCrc(uint16_t method) {
    if (method == Zip::MethodStored) {
        // The stored copy bypassed the input buffer: reading resumes right after the data.
        Unzip.InPos = 0;
        Unzip.InLast = -1;
        Unzip.WindowPos = 0;
        Unzip.BitCount = 0;
        Unzip.BitBuf = 0;
    } else {
        DumpBits(Unzip.BitCount % 8);
    }
    uint8_t descriptor[8] = {};
    uint32_t have = 0;
    for (; have < 8 && Unzip.BitCount >= 8; have++) {
        descriptor[have] = uint8_t(Unzip.BitBuf);
        DumpBits(8);
    }
    for (; have < 8 && Unzip.InPos <= Unzip.InLast; have++)
        descriptor[have] = Unzip.InBuf[Unzip.InPos++];
    uint32_t got = 0;
    if (have < 8) Platform::Read(Unzip.InFile, descriptor + have, 8 - have, got);
    return Zip::Get32(descriptor + 4);
}

} // namespace

uint32_t SupportedMethods() {
    uint32_t methods = 1u << Zip::MethodStored | 1u << Zip::MethodShrunk |
                       1u << Zip::MethodImploded | 1u << Zip::MethodDeflated;
    for (uint16_t m = Zip::MethodReduced1; m <= Zip::MethodReduced4; m++) methods |= 1u << m;
    return methods;
}

UnzipResult ExtractMember(const char* ArchivePath, const char* OutputPath, uint16_t Attributes,
                          int32_t LocalHeaderOffset, uint16_t NotifyWindow, int16_t NotifyId) {
    Unzip.Aborted = false;
    if (Unzip.Busy) {
        if (Unzip.LastPump == 0 || Platform::TickCount() - Unzip.LastPump <= StaleBusyMs)
            return ResultBusy;
        Unzip.Busy = false;
    }

    // The output path, with the backslash that marks a folder, must fit the path buffer; an
    // empty one names nothing. Both are refused before anything is opened or created.
    const size_t pathLength = std::strlen(OutputPath);
    const bool appendSeparator = (Attributes & Platform::AttributeFolder) && pathLength > 0 &&
                                 OutputPath[pathLength - 1] != '\\';
    if (pathLength == 0 || pathLength + appendSeparator > PathBufferSize - 1)
        return ResultWriteFailed;
    char path[PathBufferSize];
    std::memcpy(path, OutputPath, pathLength + 1);
    if (appendSeparator) std::strcat(path, "\\");

    Extraction extraction(path);
    if (Platform::OpenRead(ArchivePath, Unzip.InFile) != 0) return ResultReadFailed;
    uint32_t got = 0;
    if (Platform::SeekFromStart(Unzip.InFile, uint32_t(LocalHeaderOffset)) != 0)
        return ResultBadData;
    if (Platform::Read(Unzip.InFile, Unzip.InBuf, Zip::LocalHeaderSize, got) != 0 ||
        got < Zip::LocalHeaderSize)
        return ResultBadData;
    const uint8_t* header = Unzip.InBuf;
    if (!Zip::HasSignature(header, Zip::LocalHeaderSignature)) return ResultBadData;

    const uint16_t method = Zip::Get16(header + Zip::Local::Method);
    const uint32_t dosDateTime = Zip::Get32(header + Zip::Local::DosTime);
    uint32_t expectedCrc = Zip::Get32(header + Zip::Local::Crc32);
    Unzip.CompressedSize = int32_t(Zip::Get32(header + Zip::Local::CompressedSize));
    Unzip.UncompressedSize = int32_t(Zip::Get32(header + Zip::Local::UncompressedSize));
    Unzip.GpFlags = Zip::Get16(header + Zip::Local::Flags);
    const uint32_t dataOffset = uint32_t(LocalHeaderOffset) + Zip::LocalHeaderSize +
                                Zip::Get16(header + Zip::Local::NameLength) +
                                Zip::Get16(header + Zip::Local::ExtraLength);

    if ((Unzip.GpFlags & Zip::FlagDataDescriptor) && method != Zip::MethodStored &&
        Unzip.CompressedSize == 0) {
        Unzip.CompressedSize = UnknownSize;
        Unzip.UncompressedSize = UnknownSize;
        expectedCrc = 0;
    }
    if (!IsSupported(method)) return ResultUnsupportedMethod;
    if (Unzip.GpFlags & Zip::FlagEncrypted) return ResultEncrypted;

    Unzip.BytesRead = 0;
    Platform::SeekFromStart(Unzip.InFile, dataOffset);

    const bool namesFolder = path[std::strlen(path) - 1] == '\\';
    uint32_t error = Platform::CreateWrite(path, Unzip.OutFile);
    if (error == ErrorPathNotFound || namesFolder) {
        char walked[PathBufferSize];
        std::memcpy(walked, path, sizeof walked);
        WalkFolders(walked);
        if (namesFolder) {
            if (Unzip.OutFile.IsOpen()) Platform::Close(Unzip.OutFile);
            return ResultOk;
        }
        error = Platform::CreateWrite(path, Unzip.OutFile);
    }
    if (error != 0) return ResultWriteFailed;

    Unzip.InputEnded = false;
    Unzip.NotifyWindow = NotifyWindow;
    Unzip.NotifyId = NotifyId;
    PumpMessages();
    Unzip.Percent = 0;
    if (NotifyWindow != 0)
        Platform::SendProgress(NotifyWindow, NotifyId, reinterpret_cast<uint16_t*>(&Unzip.Percent));

    Unzip.Crc = 0xFFFFFFFF;
    UnzipResult result = RunDecoder(method);
    if (result == ResultOk && (Unzip.GpFlags & Zip::FlagDataDescriptor))
        expectedCrc = ReadDescriptorCrc(method);
    Unzip.Crc = ~Unzip.Crc;

    Platform::Close(Unzip.InFile);
    StampFileTime(Unzip.OutFile, dosDateTime);
    Platform::Close(Unzip.OutFile);

    if (result != ResultOk) {
        if (const uint32_t deleteError = Platform::DeleteFileAt(path))
            throw Platform::IoError(deleteError);
    } else if (expectedCrc != Unzip.Crc) {
        result = ResultCrcMismatch;
        Platform::DeleteFileAt(path);
    } else {
        Unzip.Percent = 100;
        if (NotifyWindow != 0) {
            auto* percent = reinterpret_cast<uint16_t*>(&Unzip.Percent);
            Platform::SendProgress(NotifyWindow, NotifyId, percent);
            if (*percent == 0xFFFF) {
                result = ResultAborted;
                Platform::DeleteFileAt(path);
            }
        }
        if (result == ResultOk) SetAttributes(OutputPath, Attributes);
    }
    return result;
}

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

uint32_t ChangeFolder(const char* path) {
    return Platform::SetCurrentFolder(path);
}

uint32_t MakeFolder(const char* path) {
    return Platform::CreateFolder(path);
}

void StampFileTime(Platform::File& file, uint32_t dosDateTime) {
    Platform::SetLastWriteFromDos(file, dosDateTime);
}

void SetAttributes(const char* path, uint16_t attributes) {
    Platform::SetAttributes(path, attributes);
}
