// The catalogue: recognition of a ZIP file (also behind an MS-DOS stub) and the reading of
// its central directory entry by entry, with the folder helpers of the extract-all driver.
#pragma once
#include "unzip/pathlimits.h"
#include <cstdint>
#include <string>
#include <vector>

// One directory entry, and the reader's own state between calls. Its owner fills it with
// zeros before the first call and passes the same record to every call.
struct ZipDirEntry {
    // The reader's block: DirWindowSize directory bytes, then, only while streaming, the
    // open archive. None while no directory is open.
    uint8_t* DirWindow;
    uint32_t DirWindowSize; // the directory's span, or DirStreamWindow when streaming
    uint32_t DirWindowPos;  // offset in the window of the next header to read
    // Bytes at the window's start that hold directory bytes: after a short read at the end
    // of the file the rest of the window is stale and never parsed.
    uint32_t DirWindowFill;
    uint64_t DirSpan;       // the directory and the end record's signature, in bytes
    uint64_t DirSpanUnread; // bytes of the span not yet read into the window (streaming)
    // What the end record declares: where the directory begins, its size and its number of
    // entries. A listing that does not end where they say found a damaged directory.
    uint32_t DirOffset;
    uint32_t DirDeclaredSize;
    uint16_t DirDeclaredEntries;
    // The last entry's name as stored (before any conversion): its place in the window and
    // its length. Valid until the next read moves the window.
    uint32_t StoredNamePos;
    uint16_t StoredNameLength;
    uint32_t ModDateTime; // MS-DOS time in the low half, date in the high half
    uint32_t UncompressedSize;
    uint32_t CompressedSize;
    uint32_t LocalHeaderOffset;
    uint32_t Crc32;
    // The name decoded into UTF-8 (by flag bit 11: UTF-8, else code page 437), every "/"
    // turned into "\". A name that NameFault refuses may be cut.
    char MemberName[PathBufferSize];
    // Why the stored name cannot be used (it is not valid UTF-8, or longer than a Windows
    // path), or nullptr.
    const char* NameFault;
    uint16_t Method;
    uint16_t DosAttributes; // MS-DOS attribute byte when made on MS-DOS, else 0
    uint16_t GpFlags;
    // The entry carries ZIP64 markers (a size or the local offset of 0xFFFFFFFF, or a ZIP64
    // extra field): its real sizes and offset are not in the fields above.
    bool Zip64;
};

// The longest central header the format allows: its name, extra field and comment each of
// 65,535 bytes.
constexpr uint32_t LongestCentralHeader = 46 + 3 * 65535;
// A directory of this span or more is read through a window of this size, refilled in place.
// Any header fits it whole, so a long name, extra field or comment never ends the listing.
constexpr uint32_t DirStreamWindow = 200000;
static_assert(DirStreamWindow >= LongestCentralHeader);

bool IsZipArchive(const char* Path);
// Results: 0 an entry was read and the directory stays open; 1 no entry (the directory is
// closed); -1 the archive or its end record could not be read; -2 no room for any entry;
// ReadZip64Archive the end record is preceded by a ZIP64 locator (such archives are not read).
constexpr int32_t ReadZip64Archive = -3;
// Result: the end record's comment runs past the file's end, a damaged archive.
constexpr int32_t ReadCommentPastTheEnd = -4;
int32_t ReadFirstEntry(const char* ArchivePath, ZipDirEntry& Entry);
// Results: 0 the next entry was read; 1 the end of the directory; -2 no directory is open.
int32_t ReadNextEntry(ZipDirEntry& Entry);
void CloseDirectory(ZipDirEntry& Entry);

struct MemberListItem {
    std::string Name;
    const char* NameFault; // as ZipDirEntry::NameFault
    uint32_t LocalHeaderOffset;
    uint32_t CompressedSize; // as the directory entry declares them
    uint32_t UncompressedSize;
    bool Zip64; // as ZipDirEntry::Zip64: the fields above are not the real ones
    // What the member's local header must repeat: the name as stored, byte for byte, the
    // method, the flags (of which the encryption bit must agree) and the CRC.
    std::string StoredName;
    uint16_t Method;
    uint16_t GpFlags;
    uint32_t Crc32;
    uint32_t DirectoryOffset; // where the directory begins: every member's record ends before
};
using MemberList = std::vector<MemberListItem>;

// How a listing ended. Complete when the reader met the end record exactly where the
// directory's declared size ends it, after as many entries as the end record counts (both
// taken modulo 2^16 and 2^32 as the record stores them); otherwise the directory is damaged
// and StoppedAt is the file offset where the reading stopped.
struct ListingEnd {
    bool Complete = false;
    uint64_t StoppedAt = 0;
    uint32_t EntriesRead = 0;
    uint16_t EntriesDeclared = 0;
};

// Appends one item per directory entry, in directory order. False when the file is not a
// ZIP archive or its directory cannot be read (a directory without entries lists nothing).
// A file whose name an earlier file of the listing has, compared as Windows compares names
// (WindowsNameOrder), gets a NameFault, and so does a folder entry of an earlier file's name. The
// list is reserved from the entry count that the end record declares, bounded by what the
// directory's span can hold.
bool ListMembers(const char* ArchivePath, MemberList& List, ListingEnd& End);
// The same, for callers that need the entries only.
bool ListMembers(const char* ArchivePath, MemberList& List);
