// A member's local record (local header, name, extra field, data and data descriptor) read
// against its directory entry. The directory is the authority: a local header that says
// something else about the member is refused, not followed.
#pragma once
#include "archive/ZipRead.h"
#include "platform/files.h"
#include <cstdint>

struct LocalRecord {
    uint64_t End = 0; // first byte after the record; 0 when its header could not be read
    // Why the record does not agree with the directory entry, or nullptr when it does.
    const char* Disagreement = nullptr;
};

// Reads the record of Item from the open archive. It agrees when its header has the
// signature, the name byte for byte, the method and the flag bits that change how the member
// is read (encryption, data descriptor, UTF-8 name, and an imploded member's options), and,
// unless its data-descriptor bit is set, the entry's CRC and both sizes (sizes marked
// 0xFFFFFFFF are read from the header's ZIP64 field); a descriptor, with or without its
// signature, must then give them (in 8 bytes each when the header has a ZIP64 field); and
// the whole record must end before the central directory.
LocalRecord ReadLocalRecord(Platform::File& Archive, const MemberListItem& Item);
