// A small ZIP writer for tests: archives with members of any method, flags and fields, so
// that each test states exactly the records it feeds the engine. Data is given as it lies
// in the archive (already compressed); the CRC is computed here, bit by bit, independently
// of the engine's tables.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

uint32_t ReferenceCrc32(std::string_view data);

// The MS-DOS stamp of 2024-05-17 12:34:56 local time.
constexpr uint32_t SampleDosDateTime =
    (uint32_t((2024 - 1980) << 9 | 5 << 5 | 17) << 16) | (12 << 11 | 34 << 5 | 56 / 2);

struct ZipMember {
    std::string Name;
    std::string Data; // the bytes stored in the archive
    uint16_t Method = 0;
    uint16_t Flags = 0; // with bit 3 a data descriptor follows the data
    uint32_t Crc = 0;   // of the uncompressed content
    uint32_t UncompressedSize = 0;
    uint32_t DosDateTime = SampleDosDateTime;
    bool ZeroLocalSizes = false;     // local header with CRC and sizes 0 (streamed members)
    bool UnsignedDescriptor = false; // with bit 3: the descriptor without its signature
    // As streaming writers do for a plain directory entry: the local header's sizes are
    // 0xFFFFFFFF and lie in a ZIP64 extra field (zeros with bit 3), and a descriptor's sizes
    // take 8 bytes.
    bool LocalZip64 = false;
    uint8_t Host = 0; // version made by, high byte
    uint32_t ExternalAttributes = 0;
    std::string Extra;
    std::string Comment;
};

// A member whose data is content itself (method 0), or content already compressed.
ZipMember StoredMember(std::string name, std::string content);
ZipMember PackedMember(std::string name, uint16_t method, std::string packed,
                       std::string_view content);

struct ZipLayout {
    std::string Prefix;  // bytes before the first local header (an executable stub)
    std::string Comment; // the end record's comment
};

// The archive's bytes; offsets[i] receives the local-header offset of member i when given.
std::string BuildZip(const std::vector<ZipMember>& members, const ZipLayout& layout = {},
                     std::vector<uint32_t>* offsets = nullptr);

// Patches a little-endian field of built bytes in place.
void Patch16(std::string& bytes, size_t at, uint16_t value);
void Patch32(std::string& bytes, size_t at, uint32_t value);
// Where the central header of member index begins.
size_t CentralHeaderAt(const std::string& archive, size_t index);

// Bytes of a given length with a repeating but not trivial pattern.
std::string PatternBytes(size_t length, uint32_t seed = 1);
