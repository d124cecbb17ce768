// The free-space check of the install: allocation units of 4 KiB, the usual cluster of NTFS
// volumes of up to 16 TiB, and 64 KiB for directory records and the extraction's journal.
#include "installer/DiskRoom.h"
#include "platform/errors.h"
#include "platform/folders.h"

namespace {

constexpr uint64_t AllocationUnit = 4096;
constexpr uint64_t FileSystemMargin = 65536;

uint64_t WholeUnits(uint64_t size) {
    return (size + AllocationUnit - 1) / AllocationUnit * AllocationUnit;
}

std::string Kibibytes(uint64_t bytes) {
    return std::to_string((bytes + 1023) / 1024) + "\u00A0Ko";
}

} // namespace

uint64_t RoomForFile(uint64_t size) {
    return WholeUnits(size) + FileSystemMargin;
}

uint64_t RoomForMembers(const MemberList& list) {
    uint64_t room = FileSystemMargin;
    for (const MemberListItem& item : list) room += WholeUnits(item.UncompressedSize);
    return room;
}

void RefuseShortRoom(const std::string& folder, uint64_t needed) {
    uint64_t free = 0;
    if (Platform::FreeSpace(folder.c_str(), free) != 0 || free >= needed) return;
    throw Platform::Error("Il manque " + Kibibytes(needed - free) + " sur le disque de «\u00A0" +
                          folder + "\u00A0»\u00A0: il en faut " + Kibibytes(needed) + ", " +
                          Kibibytes(free) + " sont libres");
}
