// The ZIP records that the catalogue and the extractor read, as they lie on disk (all
// fields little-endian, offsets counted from the file's first byte), with the flag bits
// and method numbers the engine tests.
#pragma once
#include <cstdint>
#include <cstring>

namespace Zip {

constexpr uint8_t LocalHeaderSignature[4] = {'P', 'K', 3, 4};
constexpr uint8_t CentralHeaderSignature[4] = {'P', 'K', 1, 2};
constexpr uint8_t EndRecordSignature[4] = {'P', 'K', 5, 6};
constexpr uint8_t Zip64LocatorSignature[4] = {'P', 'K', 6, 7};
constexpr uint8_t DescriptorSignature[4] = {'P', 'K', 7, 8};

constexpr uint32_t LocalHeaderSize = 30;
constexpr uint32_t CentralHeaderSize = 46;
constexpr uint32_t EndRecordSize = 22;
// The ZIP64 end-of-central-directory locator lies just before the end record.
constexpr uint32_t Zip64LocatorSize = 20;

// Local file header field offsets.
namespace Local {
constexpr int Flags = 6, Method = 8, DosTime = 10, Crc32 = 14, CompressedSize = 18,
              UncompressedSize = 22, NameLength = 26, ExtraLength = 28;
}
// Central directory file header field offsets.
namespace Central {
constexpr int HostSystem = 5, Flags = 8, Method = 10, DosTime = 12, Crc32 = 16, CompressedSize = 20,
              UncompressedSize = 24, NameLength = 28, ExtraLength = 30, CommentLength = 32,
              ExternalAttributes = 38, LocalHeaderOffset = 42;
}
// End of central directory record field offsets.
namespace End {
constexpr int TotalEntries = 10, DirectorySize = 12, DirectoryOffset = 16, CommentLength = 20;
}
constexpr uint32_t LongestComment = 65535;

// The data descriptor: crc-32, compressed and uncompressed size, behind an optional
// signature. The sizes take 4 bytes each, or 8 when the local header carries a ZIP64 extra
// field. Read as DescriptorReadSize bytes from the end of the member's data.
constexpr uint32_t DescriptorReadSize = 24;
// The descriptor without its signature.
constexpr uint32_t UnsignedDescriptorSize(bool wide) {
    return wide ? 20 : 12;
}

constexpr uint8_t HostMsDos = 0;

// A 32-bit size or offset of this value says that the real one is in a ZIP64 extra field.
constexpr uint32_t Zip64Marker = 0xFFFFFFFF;
// Extra fields are blocks of a 16-bit id and a 16-bit data length, then the data.
constexpr uint16_t Zip64ExtraId = 0x0001;
constexpr uint32_t ExtraBlockHeaderSize = 4;

// General-purpose flag bits.
constexpr uint16_t FlagEncrypted = 1;
constexpr uint16_t FlagExplode8K = 2;      // method 6: 8 KiB dictionary
constexpr uint16_t FlagExplodeLitTree = 4; // method 6: three trees, a literal tree first
constexpr uint16_t FlagDataDescriptor = 8;
constexpr uint16_t FlagUtf8Name = 0x800; // the name is UTF-8; clear: code page 437

// Compression methods.
constexpr uint16_t MethodStored = 0, MethodShrunk = 1, MethodReduced1 = 2, MethodReduced4 = 5,
                   MethodImploded = 6, MethodDeflated = 8;

inline uint16_t Get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t Get32(const uint8_t* p) {
    return uint32_t(Get16(p)) | uint32_t(Get16(p + 2)) << 16;
}
inline bool HasSignature(const uint8_t* p, const uint8_t (&signature)[4]) {
    return std::memcmp(p, signature, 4) == 0;
}
inline uint64_t Get64(const uint8_t* p) {
    return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32;
}

// The ZIP64 extended-information block of an extra field of length bytes: its data and their
// length, or Data nullptr when the field has none. A block whose length runs past the field
// is not one.
struct ExtraBlock {
    const uint8_t* Data = nullptr;
    uint32_t Length = 0;
};
inline ExtraBlock FindZip64Block(const uint8_t* extra, uint32_t length) {
    for (uint32_t block = 0; block + ExtraBlockHeaderSize <= length;) {
        const uint32_t dataLength = Get16(extra + block + 2);
        if (block + ExtraBlockHeaderSize + dataLength > length) break;
        if (Get16(extra + block) == Zip64ExtraId)
            return {extra + block + ExtraBlockHeaderSize, dataLength};
        block += ExtraBlockHeaderSize + dataLength;
    }
    return {};
}

// A data descriptor as it lies behind a member's data.
struct DataDescriptor {
    uint32_t Crc = 0;
    uint64_t CompressedSize = 0;
    uint64_t UncompressedSize = 0;
    uint32_t Length = 0; // its bytes, the signature included
};

// Reads the descriptor from the DescriptorReadSize bytes at the end of the member's data as
// its directory entry declares it (zeros where the file ends); wide: its sizes take 8 bytes.
// The signature is optional and a CRC may read as the signature, so the form is told by where
// the directory's sizes lie: the unsigned form only when they lie right after the CRC and not
// behind a signature (a stored member's two sizes are equal: the compressed size alone cannot
// tell). It is never told by a CRC, which is what the descriptor is read to check.
inline DataDescriptor ReadDataDescriptor(const uint8_t* bytes, uint64_t compressedSize,
                                         uint64_t uncompressedSize, bool wide) {
    const uint32_t sizeBytes = wide ? 8 : 4;
    const auto size = [&](uint32_t at) { return wide ? Get64(bytes + at) : Get32(bytes + at); };
    const auto sizesAt = [&](uint32_t at) {
        return size(at) == compressedSize && size(at + sizeBytes) == uncompressedSize;
    };
    const bool signedForm = HasSignature(bytes, DescriptorSignature) && (sizesAt(8) || !sizesAt(4));
    const uint32_t fieldsAt = signedForm ? 4 : 0;
    return {Get32(bytes + fieldsAt), size(fieldsAt + 4), size(fieldsAt + 4 + sizeBytes),
            fieldsAt + UnsignedDescriptorSize(wide)};
}

} // namespace Zip
