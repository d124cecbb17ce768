// The central-directory reader.
//
// The end record is the one whose comment runs exactly to the end of the file, as other ZIP
// readers take it: a "PK\5\6" inside that comment (a second archive hidden there, or text
// that happens to hold the signature) is never taken. Only when bytes follow the comment is
// the end record searched backwards from the end of the file in blocks of at most 4,096
// bytes that overlap by 22 bytes (a record straddling two blocks lies whole in the
// later-read one), and the last one taken; its comment must then end within the file, or
// the archive is damaged. The directory runs from its stored offset to the end record; a
// span below 200,000 bytes is read at once and the archive closed, a larger one streams
// through a 200,000-byte window refilled in place (the longest header the format allows
// fits it), so the reader's memory is bounded whatever the directory's size. Every header
// is bounds-checked against the bytes the window holds before any field is read, and only
// bytes of the span are ever read into the window: no entry lies outside the directory,
// and a listing ends after at most one entry per 46 bytes of span.
#include "archive/ZipRead.h"
#include "archive/MemberNames.h"
#include "archive/NameDecoding.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "unzip/folders.h"
#include "unzip/zipformat.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

constexpr uint32_t TailBlockSize = 4096;

bool Streaming(const ZipDirEntry& Entry) {
    return Entry.DirWindowSize == DirStreamWindow;
}

// The open archive kept behind the window while streaming (copied in and out as bytes).
Platform::File StreamFile(const ZipDirEntry& Entry) {
    Platform::File file;
    std::memcpy(&file, Entry.DirWindow + Entry.DirWindowSize, sizeof file);
    return file;
}

// Reads until count bytes came, the file ended or a read failed (a read may give fewer
// bytes than asked before the end); got receives the number that came.
uint32_t ReadFull(Platform::File& file, uint8_t* buffer, uint32_t count, uint32_t& got) {
    got = 0;
    while (got < count) {
        uint32_t part = 0;
        if (const uint32_t error = Platform::Read(file, buffer + got, count - got, part))
            return error;
        if (part == 0) break;
        got += part;
    }
    return 0;
}

bool ReadExactly(Platform::File& file, uint64_t offset, uint8_t* buffer, uint32_t count) {
    uint32_t got = 0;
    return Platform::SeekFromStart(file, offset) == 0 && ReadFull(file, buffer, count, got) == 0 &&
           got == count;
}

bool PrecededByZip64Locator(Platform::File& file, int64_t endRecord) {
    uint8_t signature[4];
    return endRecord >= Zip::Zip64LocatorSize &&
           ReadExactly(file, uint64_t(endRecord - Zip::Zip64LocatorSize), signature,
                       sizeof signature) &&
           Zip::HasSignature(signature, Zip::Zip64LocatorSignature);
}

// What the end record declares about the directory.
struct EndRecordFields {
    uint32_t DirectoryOffset = 0;
    uint32_t DirectorySize = 0;
    uint16_t TotalEntries = 0;
};

EndRecordFields FieldsOf(const uint8_t* record) {
    return {Zip::Get32(record + Zip::End::DirectoryOffset),
            Zip::Get32(record + Zip::End::DirectorySize),
            Zip::Get16(record + Zip::End::TotalEntries)};
}

// The position of the last end-record signature of the file, or -1.
int64_t LastEndRecord(Platform::File& file, int64_t size, EndRecordFields& fields) {
    const uint32_t length = size > TailBlockSize ? TailBlockSize : uint32_t(size);
    int64_t start = size - length;
    const auto block = std::make_unique<uint8_t[]>(length);
    for (;;) {
        if (!ReadExactly(file, uint64_t(start), block.get(), length)) return -1;
        for (int64_t i = int64_t(length) - int64_t(Zip::EndRecordSize); i >= 0; i--) {
            const uint8_t* record = block.get() + i;
            if (Zip::HasSignature(record, Zip::EndRecordSignature)) {
                fields = FieldsOf(record);
                return start + i;
            }
        }
        if (start == 0) return -1;
        start -= length - Zip::EndRecordSize;
        if (start < 0) start = 0;
    }
}

// Of the end records whose comment runs exactly to the file's end (they lie in its last
// EndRecordSize + 65,535 bytes), the first in the file whose directory ends where the record
// begins, else the first: every later one lies inside its comment. -1 when there is none.
int64_t EndRecordClosingTheFile(Platform::File& file, int64_t size, EndRecordFields& fields) {
    const int64_t length = std::min<int64_t>(size, Zip::EndRecordSize + Zip::LongestComment);
    const int64_t start = size - length;
    const auto tail = std::make_unique<uint8_t[]>(size_t(length));
    if (!ReadExactly(file, uint64_t(start), tail.get(), uint32_t(length))) return -1;
    int64_t first = -1;
    for (int64_t i = 0; i + Zip::EndRecordSize <= length; i++) {
        const uint8_t* record = tail.get() + i;
        if (!Zip::HasSignature(record, Zip::EndRecordSignature) ||
            i + Zip::EndRecordSize + Zip::Get16(record + Zip::End::CommentLength) != length)
            continue;
        const EndRecordFields candidate = FieldsOf(record);
        if (uint64_t(candidate.DirectoryOffset) + candidate.DirectorySize == uint64_t(start + i)) {
            fields = candidate;
            return start + i;
        }
        if (first < 0) {
            first = start + i;
            fields = candidate;
        }
    }
    return first;
}

// The archive's end record: the one whose comment runs exactly to the file's end, so that a
// second archive inside the comment is never what is read. An archive with other bytes
// behind the comment has its last end record taken. EndCommentPastTheEnd when that record's
// comment runs past the file's end; -1 when no end record is found.
constexpr int64_t EndCommentPastTheEnd = -2;
int64_t FindEndRecord(Platform::File& file, int64_t size, EndRecordFields& fields) {
    if (const int64_t closing = EndRecordClosingTheFile(file, size, fields); closing >= 0)
        return closing;
    const int64_t last = LastEndRecord(file, size, fields);
    if (last < 0) return -1;
    uint8_t commentLength[2];
    if (!ReadExactly(file, uint64_t(last + Zip::End::CommentLength), commentLength, 2)) return -1;
    if (last + Zip::EndRecordSize + Zip::Get16(commentLength) > size) return EndCommentPastTheEnd;
    return last;
}

uint32_t Left(const ZipDirEntry& Entry) {
    return uint32_t(Entry.DirWindowFill) - Entry.DirWindowPos;
}

uint32_t HeaderLength(const uint8_t* header) {
    return Zip::CentralHeaderSize + Zip::Get16(header + Zip::Central::NameLength) +
           Zip::Get16(header + Zip::Central::ExtraLength) +
           Zip::Get16(header + Zip::Central::CommentLength);
}

// Moves the unread tail of the window to its front and reads the freed room from the rest
// of the span. Only the bytes that came count: a short read at the end of the file leaves
// the window partly filled, and a header running past its fill ends the directory.
bool RefillDirectory(ZipDirEntry& Entry) {
    const uint32_t left = Left(Entry);
    std::memmove(Entry.DirWindow, Entry.DirWindow + Entry.DirWindowPos, left);
    const uint32_t room =
        uint32_t(std::min<uint64_t>(Entry.DirWindowSize - left, Entry.DirSpanUnread));
    uint32_t got = 0;
    Platform::File archive = StreamFile(Entry);
    const uint32_t error = ReadFull(archive, Entry.DirWindow + left, room, got);
    Entry.DirSpanUnread -= got;
    Entry.DirWindowPos = 0;
    Entry.DirWindowFill = left + got;
    return error == 0 && Entry.DirWindowFill >= Zip::CentralHeaderSize;
}

bool CarriesZip64(const uint8_t* header) {
    if (Zip::Get32(header + Zip::Central::CompressedSize) == Zip::Zip64Marker ||
        Zip::Get32(header + Zip::Central::UncompressedSize) == Zip::Zip64Marker ||
        Zip::Get32(header + Zip::Central::LocalHeaderOffset) == Zip::Zip64Marker)
        return true;
    const uint8_t* extra =
        header + Zip::CentralHeaderSize + Zip::Get16(header + Zip::Central::NameLength);
    const uint32_t extraLength = Zip::Get16(header + Zip::Central::ExtraLength);
    for (uint32_t block = 0; block + Zip::ExtraBlockHeaderSize <= extraLength;
         block += Zip::ExtraBlockHeaderSize + Zip::Get16(extra + block + 2))
        if (Zip::Get16(extra + block) == Zip::Zip64ExtraId) return true;
    return false;
}

int32_t ParseEntry(ZipDirEntry& Entry) {
    if (Streaming(Entry) && (Left(Entry) < Zip::CentralHeaderSize ||
                             Left(Entry) < HeaderLength(Entry.DirWindow + Entry.DirWindowPos)))
        if (!RefillDirectory(Entry)) return 1;
    const uint8_t* header = Entry.DirWindow + Entry.DirWindowPos;
    if (Left(Entry) >= 4 && Zip::HasSignature(header, Zip::EndRecordSignature)) return 1;
    if (Left(Entry) < Zip::CentralHeaderSize || Left(Entry) < HeaderLength(header)) return 1;
    if (!Zip::HasSignature(header, Zip::CentralHeaderSignature)) return 1;

    Entry.UncompressedSize = Zip::Get32(header + Zip::Central::UncompressedSize);
    Entry.CompressedSize = Zip::Get32(header + Zip::Central::CompressedSize);
    Entry.DosAttributes = header[Zip::Central::HostSystem] == Zip::HostMsDos
                              ? header[Zip::Central::ExternalAttributes]
                              : 0;
    Entry.ModDateTime = Zip::Get32(header + Zip::Central::DosTime);
    Entry.Crc32 = Zip::Get32(header + Zip::Central::Crc32);
    Entry.GpFlags = Zip::Get16(header + Zip::Central::Flags);
    Entry.LocalHeaderOffset = Zip::Get32(header + Zip::Central::LocalHeaderOffset);
    Entry.Method = Zip::Get16(header + Zip::Central::Method);
    Entry.Zip64 = CarriesZip64(header);

    Entry.StoredNamePos = Entry.DirWindowPos + Zip::CentralHeaderSize;
    Entry.StoredNameLength = Zip::Get16(header + Zip::Central::NameLength);
    const auto* name = reinterpret_cast<const char*>(header + Zip::CentralHeaderSize);
    std::string decoded;
    Entry.NameFault = DecodeMemberName({name, Zip::Get16(header + Zip::Central::NameLength)},
                                       Entry.GpFlags & Zip::FlagUtf8Name, decoded);
    // A name is refused, never cut, when it does not fit a path: a cut could end in "\" and
    // turn a file into a folder entry, or meet another member's name.
    if (!Entry.NameFault && Utf16Length(decoded) > MaxPathUnits)
        Entry.NameFault = "the name is longer than a Windows path (259 characters)";
    // A refused name is kept, cut between two characters, only to be shown.
    size_t kept = std::min(decoded.size(), size_t(PathBufferSize - 1));
    while (kept < decoded.size() && (uint8_t(decoded[kept]) & 0xC0) == 0x80) kept--;
    std::replace_copy(decoded.begin(), decoded.begin() + ptrdiff_t(kept), Entry.MemberName, '/',
                      '\\');
    Entry.MemberName[kept] = '\0';

    Entry.DirWindowPos += HeaderLength(header);
    return 0;
}

bool ZipAfterStub(uint8_t (&Header)[10], Platform::File& File) {
    const uint32_t lastPageBytes = Zip::Get16(Header + 2), pages = Zip::Get16(Header + 4);
    const int64_t imageSize =
        lastPageBytes == 0 ? int64_t(pages) * 512 : (int64_t(pages) - 1) * 512 + lastPageBytes;
    if (imageSize <= 0) return false;
    uint32_t got = 0;
    if (Platform::SeekFromStart(File, uint64_t(imageSize)) != 0 ||
        Platform::Read(File, Header, sizeof Header, got) != 0 || got < 4)
        return false;
    return Zip::HasSignature(Header, Zip::LocalHeaderSignature) ||
           (got >= 5 && Zip::HasSignature(Header + 1, Zip::LocalHeaderSignature));
}

// Closes the directory however the listing ends.
class DirectoryReading {
  public:
    ~DirectoryReading() { CloseDirectory(Entry); }
    ZipDirEntry Entry{};
};

} // namespace

bool IsZipArchive(const char* Path) {
    if (!std::strchr(Path, '.')) return false;
    const size_t length = std::strlen(Path);
    if (length >= PathBufferSize) return false;
    char copy[PathBufferSize];
    std::memcpy(copy, Path, length + 1);
    if (copy[length - 1] == '\\') copy[length - 1] = '\0';
    // A folder is no archive; entering it is how the test is made, and it stays entered.
    if (ChangeFolder(copy) == 0) return false;

    Platform::ClosingFile archive;
    if (Platform::OpenRead(copy, archive.File) != 0) return false;
    uint8_t header[10] = {};
    uint32_t got = 0;
    if (Platform::Read(archive.File, header, sizeof header, got) != 0) return false;
    // An archive without members begins with its end record.
    if (got == sizeof header && (Zip::HasSignature(header, Zip::LocalHeaderSignature) ||
                                 Zip::HasSignature(header, Zip::EndRecordSignature)))
        return true;
    if (got > 2 && header[0] == 'M' && header[1] == 'Z') return ZipAfterStub(header, archive.File);
    return false;
}

int32_t ReadFirstEntry(const char* ArchivePath, ZipDirEntry& Entry) {
    Platform::ClosingFile archive;
    if (Platform::OpenRead(ArchivePath, archive.File) != 0) return -1;
    int64_t size = 0;
    if (const uint32_t error = Platform::FileSize(archive.File, size))
        throw Platform::IoError(error);
    if (size == 0) return -1;

    EndRecordFields end;
    const int64_t endRecord = FindEndRecord(archive.File, size, end);
    if (endRecord == EndCommentPastTheEnd) return ReadCommentPastTheEnd;
    if (endRecord < 0) return -1;
    const uint32_t directoryOffset = end.DirectoryOffset;
    Entry.DirOffset = end.DirectoryOffset;
    Entry.DirDeclaredSize = end.DirectorySize;
    Entry.DirDeclaredEntries = end.TotalEntries;
    Entry.DirWindowPos = 0;
    Entry.DirWindow = nullptr;
    // Until a span is read, nothing of the directory has been consumed.
    Entry.DirSpan = Entry.DirSpanUnread = 0;
    Entry.DirWindowFill = 0;
    if (PrecededByZip64Locator(archive.File, endRecord)) return ReadZip64Archive;
    if (directoryOffset > endRecord) return endRecord < Zip::CentralHeaderSize ? -2 : -1;
    if (endRecord < Zip::CentralHeaderSize) {
        // No room for an entry: the directory is empty, and none of it is read.
        Entry.DirSpan = Entry.DirSpanUnread = uint64_t(endRecord - directoryOffset + 4);
        return -2;
    }

    // The directory and the end record's signature, so that "PK\5\6" follows the last header.
    const int64_t span = endRecord - directoryOffset + 4;
    const bool streaming = span >= DirStreamWindow;
    Entry.DirWindowSize = streaming ? DirStreamWindow : uint32_t(span);
    Entry.DirWindowFill = Entry.DirWindowSize;
    Entry.DirSpan = uint64_t(span);
    Entry.DirSpanUnread = Entry.DirSpan - Entry.DirWindowSize;
    const size_t blockSize = Entry.DirWindowSize + (streaming ? sizeof(Platform::File) : 0);
    auto block = std::make_unique<uint8_t[]>(blockSize);
    if (!ReadExactly(archive.File, directoryOffset, block.get(), Entry.DirWindowSize)) return -1;
    Entry.DirWindow = block.release();
    if (streaming) {
        const Platform::File kept = archive.Release();
        std::memcpy(Entry.DirWindow + Entry.DirWindowSize, &kept, sizeof kept);
    }

    const int32_t result = ParseEntry(Entry);
    if (result != 0) CloseDirectory(Entry);
    return result;
}

int32_t ReadNextEntry(ZipDirEntry& Entry) {
    if (!Entry.DirWindow) return -2;
    const int32_t result = ParseEntry(Entry);
    if (result != 0) CloseDirectory(Entry);
    return result;
}

void CloseDirectory(ZipDirEntry& Entry) {
    if (!Entry.DirWindow) return;
    if (Streaming(Entry)) {
        Platform::File archive = StreamFile(Entry);
        Platform::Close(archive);
    }
    delete[] Entry.DirWindow;
    Entry.DirWindow = nullptr;
}

namespace {

// Windows keeps one file of names that differ only by case, with the last one's bytes: every
// file after the first of such a name is refused, and so is a folder entry of a file's name
// listed after the file, which would make no folder. The items from first on are sorted once
// by their names as Windows compares them, in listing order within one name.
void RefuseCaseTwins(MemberList& List, size_t first) {
    struct Listed {
        std::string_view Name; // without a folder entry's final backslash
        size_t Index;
    };
    std::vector<Listed> listed;
    for (size_t i = first; i < List.size(); i++) {
        if (List[i].NameFault) continue;
        std::string_view name = List[i].Name;
        if (name.ends_with('\\')) name.remove_suffix(1);
        listed.push_back({name, i});
    }
    const WindowsNameOrder order;
    std::sort(listed.begin(), listed.end(), [&](const Listed& a, const Listed& b) {
        return order(a.Name, b.Name) || (!order(b.Name, a.Name) && a.Index < b.Index);
    });
    bool fileBefore = false; // in the current run of one name
    for (size_t k = 0; k < listed.size(); k++) {
        if (k > 0 && order(listed[k - 1].Name, listed[k].Name)) fileBefore = false;
        MemberListItem& item = List[listed[k].Index];
        const bool folder = item.Name.ends_with('\\');
        if (fileBefore)
            item.NameFault = folder ? "a file before it has the folder's name, compared without "
                                      "regard to case as Windows compares names"
                                    : "a member before it has the same name, compared without "
                                      "regard to case as Windows compares names";
        else if (!folder)
            fileBefore = true;
    }
}

} // namespace

bool ListMembers(const char* ArchivePath, MemberList& List, ListingEnd& End) {
    End = {};
    if (!IsZipArchive(ArchivePath)) return false;
    DirectoryReading reading;
    ZipDirEntry& entry = reading.Entry;
    int32_t result = ReadFirstEntry(ArchivePath, entry);
    if (result != 0 && result != 1 && result != -2) return false;
    if (result == 0) {
        // Every entry takes at least a header's 46 bytes of the span.
        List.reserve(List.size() + std::min<size_t>(entry.DirDeclaredEntries,
                                                    entry.DirSpan / Zip::CentralHeaderSize));
        const uint32_t directoryOffset = entry.DirOffset;
        const size_t first = List.size();
        do {
            End.EntriesRead++;
            const char* stored =
                reinterpret_cast<const char*>(entry.DirWindow) + entry.StoredNamePos;
            List.push_back({entry.MemberName, entry.NameFault, entry.LocalHeaderOffset,
                            entry.CompressedSize, entry.UncompressedSize, entry.Zip64,
                            std::string(stored, entry.StoredNameLength), entry.Method,
                            entry.GpFlags, entry.Crc32, directoryOffset});
        } while ((result = ReadNextEntry(entry)) == 0);
        RefuseCaseTwins(List, first);
    }
    // The bytes of the span consumed: those read into the window, less the window's unread
    // part. The end record's signature is the span's last four bytes.
    const uint64_t consumed =
        entry.DirSpan - entry.DirSpanUnread - entry.DirWindowFill + entry.DirWindowPos;
    End.StoppedAt = uint64_t(entry.DirOffset) + consumed;
    End.EntriesDeclared = entry.DirDeclaredEntries;
    End.Complete = entry.DirSpan >= 4 && consumed == entry.DirSpan - 4 &&
                   entry.DirDeclaredSize == entry.DirSpan - 4 &&
                   uint16_t(End.EntriesRead) == entry.DirDeclaredEntries;
    return true;
}

bool ListMembers(const char* ArchivePath, MemberList& List) {
    ListingEnd ignored;
    return ListMembers(ArchivePath, List, ignored);
}
