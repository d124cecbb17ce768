#include "tests/support/zipwriter.h"

namespace {

void Put16(std::string& out, uint32_t value) {
    out += char(value & 0xFF);
    out += char(value >> 8 & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Put64(std::string& out, uint64_t value) {
    Put32(out, uint32_t(value));
    Put32(out, uint32_t(value >> 32));
}

// The local header's ZIP64 extra block: the uncompressed size, then the compressed one.
std::string LocalZip64Block(const ZipMember& m) {
    std::string block;
    Put16(block, 1);
    Put16(block, 16);
    const bool deferred = m.Flags & 8;
    Put64(block, deferred ? 0 : m.UncompressedSize);
    Put64(block, deferred ? 0 : m.Data.size());
    return block;
}

} // namespace

void Patch16(std::string& bytes, size_t at, uint16_t value) {
    bytes[at] = char(value);
    bytes[at + 1] = char(value >> 8);
}

void Patch32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++) bytes[at + i] = char(value >> (8 * i));
}

size_t CentralHeaderAt(const std::string& archive, size_t index) {
    size_t at = archive.find("PK\x01\x02");
    for (; index > 0; index--) at = archive.find("PK\x01\x02", at + 4);
    return at;
}

uint32_t ReferenceCrc32(std::string_view data) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

ZipMember StoredMember(std::string name, std::string content) {
    ZipMember member;
    member.Name = std::move(name);
    member.Crc = ReferenceCrc32(content);
    member.UncompressedSize = uint32_t(content.size());
    member.Data = std::move(content);
    return member;
}

ZipMember PackedMember(std::string name, uint16_t method, std::string packed,
                       std::string_view content) {
    ZipMember member;
    member.Name = std::move(name);
    member.Method = method;
    member.Crc = ReferenceCrc32(content);
    member.UncompressedSize = uint32_t(content.size());
    member.Data = std::move(packed);
    return member;
}

std::string BuildZip(const std::vector<ZipMember>& members, const ZipLayout& layout,
                     std::vector<uint32_t>* offsets) {
    std::string out = layout.Prefix;
    std::vector<uint32_t> localOffsets;
    for (const ZipMember& m : members) {
        localOffsets.push_back(uint32_t(out.size()));
        const bool zero = m.ZeroLocalSizes;
        const std::string localExtra = m.Extra + (m.LocalZip64 ? LocalZip64Block(m) : "");
        out += "PK\x03\x04";
        Put16(out, 20);
        Put16(out, m.Flags);
        Put16(out, m.Method);
        Put32(out, m.DosDateTime);
        Put32(out, zero ? 0 : m.Crc);
        Put32(out, m.LocalZip64 ? 0xFFFFFFFF : zero ? 0 : uint32_t(m.Data.size()));
        Put32(out, m.LocalZip64 ? 0xFFFFFFFF : zero ? 0 : m.UncompressedSize);
        Put16(out, uint32_t(m.Name.size()));
        Put16(out, uint32_t(localExtra.size()));
        out += m.Name + localExtra + m.Data;
        if (m.Flags & 8) {
            if (!m.UnsignedDescriptor) out += "PK\x07\x08";
            Put32(out, m.Crc);
            if (m.LocalZip64) {
                Put64(out, m.Data.size());
                Put64(out, m.UncompressedSize);
            } else {
                Put32(out, uint32_t(m.Data.size()));
                Put32(out, m.UncompressedSize);
            }
        }
    }
    const uint32_t directoryOffset = uint32_t(out.size());
    for (size_t i = 0; i < members.size(); i++) {
        const ZipMember& m = members[i];
        out += "PK\x01\x02";
        Put16(out, uint32_t(m.Host) << 8 | 20);
        Put16(out, 20);
        Put16(out, m.Flags);
        Put16(out, m.Method);
        Put32(out, m.DosDateTime);
        Put32(out, m.Crc);
        Put32(out, uint32_t(m.Data.size()));
        Put32(out, m.UncompressedSize);
        Put16(out, uint32_t(m.Name.size()));
        Put16(out, uint32_t(m.Extra.size()));
        Put16(out, uint32_t(m.Comment.size()));
        Put16(out, 0);
        Put16(out, 0);
        Put32(out, m.ExternalAttributes);
        Put32(out, localOffsets[i]);
        out += m.Name + m.Extra + m.Comment;
    }
    const uint32_t directorySize = uint32_t(out.size()) - directoryOffset;
    out += "PK\x05\x06";
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, uint32_t(members.size()));
    Put16(out, uint32_t(members.size()));
    Put32(out, directorySize);
    Put32(out, directoryOffset);
    Put16(out, uint32_t(layout.Comment.size()));
    out += layout.Comment;
    if (offsets) *offsets = localOffsets;
    return out;
}

std::string PatternBytes(size_t length, uint32_t seed) {
    std::string bytes(length, '\0');
    uint32_t state = seed;
    for (size_t i = 0; i < length; i++) {
        state = state * 1103515245u + 12345u;
        bytes[i] = char((state >> 16) % 7 == 0 ? state >> 8 : "quiz "[i % 5]);
    }
    return bytes;
}
