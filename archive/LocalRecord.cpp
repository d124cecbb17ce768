/*
 * Checks one member's local header, and its data descriptor if it has one, against the directory
 * entry, and works out where the record ends. The checks run in a fixed order and the first
 * mismatch returns through Refused, with the end as far as it is known by then. ReadAt seeks
 * before it reads, so no step relies on the file position an earlier one left. The compressed data
 * is stepped over, not read.
 */
#include "archive/LocalRecord.h"
#include "unzip/zipformat.h"
#include <string>
#include <vector>

namespace {

// Reads count bytes at offset; false when fewer came.
bool ReadAt(Platform::File& file, uint64_t offset, uint8_t* buffer, uint32_t count) {
    if (Platform::SeekFromStart(file, offset) != 0) return false;
    uint32_t have = 0;
    while (have < count) {
        uint32_t got = 0;
        // A read may bring fewer bytes than asked, so the loop goes on from what it has; zero
        // bytes means the end of the file, and without that test the loop would never end.
        if (Platform::Read(file, buffer + have, count - have, got) != 0 || got == 0) return false;
        have += got;
    }
    return true;
}

// An end of 0 makes SharedBytes leave the record out of its overlap check; with a real end, a
// refused record still counts there.
LocalRecord Refused(uint64_t end, const char* reason) {
    return {end, reason};
}

} // namespace

LocalRecord ReadLocalRecord(Platform::File& Archive, const MemberListItem& Item) {
    uint8_t header[Zip::LocalHeaderSize];
    if (!ReadAt(Archive, Item.LocalHeaderOffset, header, sizeof header))
        return Refused(0, "the local header cannot be read");
    if (!Zip::HasSignature(header, Zip::LocalHeaderSignature))
        return Refused(0, "no local header where the directory entry points");

    const uint32_t nameLength = Zip::Get16(header + Zip::Local::NameLength);
    // Summed in 64 bits so that an offset near 4 GiB cannot wrap. With the 30-byte header at
    // offset 100, a 5-byte name and no extra field, the data starts at 135; 20 compressed bytes
    // then end at 155.
    const uint64_t dataStart = uint64_t(Item.LocalHeaderOffset) + Zip::LocalHeaderSize +
                               nameLength + Zip::Get16(header + Zip::Local::ExtraLength);
    // The directory's size is used because the header's own may be a ZIP64 marker or be left to
    // the descriptor.
    uint64_t end = dataStart + Item.CompressedSize;
    const uint16_t flags = Zip::Get16(header + Zip::Local::Flags);

    std::string name(nameLength, '\0');
    if (nameLength > 0 && !ReadAt(Archive, uint64_t(Item.LocalHeaderOffset) + Zip::LocalHeaderSize,
                                  reinterpret_cast<uint8_t*>(name.data()), nameLength))
        return Refused(0, "the local header's name cannot be read");
    if (name != Item.StoredName)
        return Refused(end, "the local header's name differs from the directory's");
    if (Zip::Get16(header + Zip::Local::Method) != Item.Method)
        return Refused(end, "the local header's method differs from the directory's");
    // XOR leaves set just the bits on which the two disagree; a difference in a bit not tested
    // below is let pass.
    const uint16_t differing = flags ^ Item.GpFlags;
    if (differing & Zip::FlagEncrypted)
        return Refused(end, "the local header's encryption flag differs from the directory's");
    if (differing & Zip::FlagDataDescriptor)
        return Refused(end, "the local header's data-descriptor flag differs from the directory's");
    if (differing & Zip::FlagUtf8Name)
        return Refused(end, "the local header's UTF-8 flag differs from the directory's");
    // The meaning of these two bits depends on the method, so they are compared for imploded
    // members alone.
    if (Item.Method == Zip::MethodImploded &&
        (differing & (Zip::FlagExplode8K | Zip::FlagExplodeLitTree)))
        return Refused(end, "the local header's implode options (dictionary size, literal tree) "
                            "differ from the directory's");

    const uint32_t extraLength = Zip::Get16(header + Zip::Local::ExtraLength);
    std::vector<uint8_t> extra(extraLength);
    if (extraLength > 0 &&
        !ReadAt(Archive, uint64_t(Item.LocalHeaderOffset) + Zip::LocalHeaderSize + nameLength,
                extra.data(), extraLength))
        return Refused(end, "the local header's extra field cannot be read");
    const Zip::ExtraBlock zip64 = Zip::FindZip64Block(extra.data(), extraLength);

    uint32_t crc = Zip::Get32(header + Zip::Local::Crc32);
    uint64_t compressed = Zip::Get32(header + Zip::Local::CompressedSize);
    uint64_t uncompressed = Zip::Get32(header + Zip::Local::UncompressedSize);
    // Streaming writers put the sizes in a ZIP64 field even when the directory needs none:
    // each marked size is there, the uncompressed one first.
    if (zip64.Data) {
        // Moves on only past sizes that were marked: with both marked, the compressed size is at
        // byte 8 and the field needs 16 bytes; with one marked, it is at byte 0 and 8 suffice.
        uint32_t at = 0;
        for (uint64_t* size : {&uncompressed, &compressed}) {
            if (*size != Zip::Zip64Marker) continue;
            if (at + 8 > zip64.Length)
                return Refused(end, "the local header's ZIP64 field is too short for its sizes");
            *size = Zip::Get64(zip64.Data + at);
            at += 8;
        }
    }
    if (flags & Zip::FlagDataDescriptor) {
        const bool wide = zip64.Data != nullptr;
        const uint32_t unsignedLength = Zip::UnsignedDescriptorSize(wide);
        uint8_t descriptor[Zip::DescriptorReadSize] = {};
        if (!ReadAt(Archive, end, descriptor, unsignedLength))
            return Refused(end, "the data descriptor cannot be read");
        // The signed form's last four bytes may lie at the file's very end: read apart.
        ReadAt(Archive, end + unsignedLength, descriptor + unsignedLength, 4);
        const Zip::DataDescriptor read =
            Zip::ReadDataDescriptor(descriptor, Item.CompressedSize, Item.UncompressedSize, wide);
        // From here the descriptor's values stand in for the header's, which are not compared.
        crc = read.Crc;
        compressed = read.CompressedSize;
        uncompressed = read.UncompressedSize;
        end += read.Length;
    }
    const bool deferred = flags & Zip::FlagDataDescriptor;
    if (crc != Item.Crc32)
        return Refused(end, deferred ? "the data descriptor's CRC differs from the directory's"
                                     : "the local header's CRC differs from the directory's");
    if (compressed != Item.CompressedSize || uncompressed != Item.UncompressedSize)
        return Refused(end, deferred ? "the data descriptor's sizes differ from the directory's"
                                     : "the local header's sizes differ from the directory's");
    // An end equal to the directory's offset passes, since end is the first byte after the record.
    if (end > Item.DirectoryOffset)
        return Refused(end, "the member's record runs into the central directory");
    return {end, nullptr};
}
