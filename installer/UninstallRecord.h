// The record of what an install put on the machine, which the uninstaller reads back: each
// file below the pack's folder with the size and CRC-32 it was installed with, the links, and
// the folders that the install made. It is a UTF-8 text of one entry a line:
//
//     Vardeline uninstall record 1
//     file<TAB>size<TAB>crc (8 hexadecimal digits)<TAB>path below the pack's folder
//     folder<TAB>full path
//     link<TAB>full path
//
// The path is the last field, so that it may hold anything but a line break.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RecordedFile {
    std::string Path; // below the pack's folder, '\' separators
    uint32_t Size = 0;
    uint32_t Crc32 = 0;
    bool operator==(const RecordedFile&) const = default;
};

struct UninstallRecord {
    std::vector<RecordedFile> Files;
    std::vector<std::string> Folders; // made by the install, full paths without a final '\'
    std::vector<std::string> Links;   // full paths of the links' files
    bool operator==(const UninstallRecord&) const = default;
};

std::string FormatRecord(const UninstallRecord& record);

// False, and record left incomplete, when text is not a whole record: a missing or other
// first line, an entry of an unknown kind or with a bad number, a file path that leaves the
// pack's folder or is not a safe name, or a path that is not full. Nothing is removed on the
// strength of a record that cannot be read whole.
bool ParseRecord(std::string_view text, UninstallRecord& record);

// Adds to record what an earlier record of the same pack holds and it lacks: the folders the
// first install made, and the files it installed that this install did not write again.
void KeepEarlierEntries(UninstallRecord& record, const UninstallRecord& earlier);

// The CRC-32 of a file's bytes; false when the file cannot be opened or read whole.
bool FileCrc32(const std::string& path, uint32_t& crc);

// The record's file in the pack's folder, read or written whole; false on failure. The writing
// goes through a file beside it, renamed over the old one, so that a failure leaves the earlier
// record whole.
bool ReadRecordFile(const std::string& path, UninstallRecord& record);
bool WriteRecordFile(const std::string& path, const UninstallRecord& record);
