// The record's text and file. Paths are compared as Windows compares file names, so that a
// second install that spells a name in another case replaces the first one's entry.
#include "installer/UninstallRecord.h"
#include "archive/MemberNames.h"
#include "platform/files.h"
#include "platform/names.h"
#include "unzip/crc32.h"
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace {

// ParseRecord compares this line exactly, so a changed text makes every record already on disk
// unreadable to the uninstaller.
constexpr std::string_view FirstLine = "Vardeline uninstall record 1";
// Each digit stands at the index of its value: Hex8 goes from value to digit, ReadNumber from
// digit to value.
constexpr char HexDigits[] = "0123456789abcdef";

// Fills the text from its last digit backwards, four bits a turn, and keeps the leading zeros:
// 0x1a2b gives "00001a2b". ParseFileEntry refuses a CRC of any other length.
std::string Hex8(uint32_t value) {
    std::string text(8, '0');
    for (int i = 7; i >= 0; i--, value >>= 4) text[size_t(i)] = HexDigits[value & 15];
    return text;
}

// A drive letter, a colon and a backslash are required, so a relative path, "C:name" or a network
// path is refused.
bool IsFullPath(std::string_view path) {
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path[1] == ':' && path[2] == '\\';
}

// The field up to the next tab, taken off text; false when there is no tab.
bool TakeField(std::string_view& text, std::string_view& field) {
    // Both views point into the caller's text; nothing is copied. From "file<TAB>12<TAB>…" the
    // field becomes "file" and text goes on at "12".
    const size_t tab = text.find('\t');
    if (tab == std::string_view::npos) return false;
    field = text.substr(0, tab);
    text.remove_prefix(tab + 1);
    return true;
}

// Digits only, in base 10 or 16 (lower case, as written), within 32 bits.
bool ReadNumber(std::string_view text, uint32_t base, uint32_t& value) {
    uint64_t number = 0;
    for (const char c : text) {
        // Only the first base digits are searched, so "a" is refused in base 10, and so are signs,
        // spaces and capital letters.
        const char* digit = std::char_traits<char>::find(HexDigits, base, c);
        if (!digit) return false;
        number = number * base + uint32_t(digit - HexDigits);
        // Tested after each digit, so the 64-bit number cannot wrap however long the text is.
        // "4294967296" fails on its last digit, being one above the limit.
        if (number > UINT32_MAX) return false;
    }
    value = uint32_t(number);
    // An empty field is no number, although value has then been set to 0.
    return !text.empty();
}

// Takes size and CRC off the front; what is left is the path. On failure file may be partly
// filled, and ParseRecord then drops it.
bool ParseFileEntry(std::string_view rest, RecordedFile& file) {
    std::string_view size, crc;
    if (!TakeField(rest, size) || !TakeField(rest, crc)) return false;
    if (!ReadNumber(size, 10, file.Size) || crc.size() != 8 || !ReadNumber(crc, 16, file.Crc32))
        return false;
    // A folder entry's name ends in a separator; a file's never does.
    if (UnsafeNameReason(rest) || rest.back() == '\\' || rest.back() == '/') return false;
    file.Path = std::string(rest);
    return true;
}

bool SamePath(std::string_view a, std::string_view b) {
    return Platform::CompareNamesIgnoringCase(a, b) == 0;
}

// A linear search; key is a test applied to each entry, not a value to compare with.
template <typename List, typename Key> bool Holds(const List& list, const Key& key) {
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return key(entry); });
}

} // namespace

// Every line gets its break, the last one too, because ParseRecord refuses a text whose end was
// cut off. An empty record is still the first line.
std::string FormatRecord(const UninstallRecord& record) {
    std::string text(FirstLine);
    text += '\n';
    for (const RecordedFile& file : record.Files)
        text += "file\t" + std::to_string(file.Size) + '\t' + Hex8(file.Crc32) + '\t' + file.Path +
                '\n';
    for (const std::string& folder : record.Folders) text += "folder\t" + folder + '\n';
    for (const std::string& link : record.Links) text += "link\t" + link + '\n';
    return text;
}

bool ParseRecord(std::string_view text, UninstallRecord& record) {
    // Cleared first, so that entries the caller's record held before do not mix with those read.
    record = {};
    bool first = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) return false; // every line ends with its break
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Accepts Windows line breaks too, though FormatRecord writes a bare '\n'.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != FirstLine) return false;
            first = false;
            continue;
        }
        std::string_view kind;
        // A line without a tab ends the parsing as a failure; that includes a blank line.
        if (!TakeField(line, kind)) return false;
        if (kind == "file") {
            RecordedFile file;
            if (!ParseFileEntry(line, file)) return false;
            record.Files.push_back(file);
        } else if ((kind == "folder" || kind == "link") && IsFullPath(line)) {
            (kind == "folder" ? record.Folders : record.Links).emplace_back(line);
        } else
            return false;
    }
    // An empty text never reaches the first line and is refused; the first line alone is a valid
    // record with no entries.
    return !first;
}

// Where both hold a path, the new entry stays with its size and CRC-32: the earlier ones would
// make the uninstaller take a file that was installed again for one the user changed. The search
// covers entries already added, so a path repeated in the earlier record is added once.
void KeepEarlierEntries(UninstallRecord& record, const UninstallRecord& earlier) {
    for (const RecordedFile& file : earlier.Files)
        if (!Holds(record.Files,
                   [&](const RecordedFile& f) { return SamePath(f.Path, file.Path); }))
            record.Files.push_back(file);
    for (const std::string& folder : earlier.Folders)
        if (!Holds(record.Folders, [&](const std::string& f) { return SamePath(f, folder); }))
            record.Folders.push_back(folder);
}

bool FileCrc32(const std::string& path, uint32_t& crc) {
    Platform::ClosingFile file;
    if (Platform::OpenRead(path.c_str(), file.File) != 0) return false;
    uint8_t buffer[16384];
    // The usual CRC-32 starts from all ones and is inverted at the end; an empty file gives 0.
    uint32_t state = 0xFFFFFFFF, got = 0;
    // Only a read of no bytes ends the loop, so a short read in the middle of the file does no
    // harm.
    do {
        if (Platform::Read(file.File, buffer, sizeof buffer, got) != 0) return false;
        state = CrcByTables(state, buffer, got);
    } while (got > 0);
    crc = ~state;
    return true;
}

// False both when the file cannot be read and when its text is refused; the caller cannot tell
// which.
bool ReadRecordFile(const std::string& path, UninstallRecord& record) {
    Platform::ClosingFile file;
    if (Platform::OpenRead(path.c_str(), file.File) != 0) return false;
    std::string text;
    char buffer[4096];
    uint32_t got = 0;
    do {
        if (Platform::Read(file.File, buffer, sizeof buffer, got) != 0) return false;
        text.append(buffer, got);
    } while (got > 0);
    return ParseRecord(text, record);
}

bool WriteRecordFile(const std::string& path, const UninstallRecord& record) {
    const std::string text = FormatRecord(record);
    const std::string fresh = path + ".new";
    {
        Platform::ClosingFile file;
        if (Platform::CreateWrite(fresh.c_str(), file.File) != 0) return false;
        uint32_t written = 0;
        // A write that succeeds but takes fewer bytes than asked counts as a failure.
        const bool whole =
            Platform::Write(file.File, text.data(), uint32_t(text.size()), written) == 0 &&
            written == text.size();
        // Taken out of its guard and closed by hand, so that an error reported only on closing is
        // seen, and so that the file is closed before it is deleted or renamed.
        Platform::File closing = file.Release();
        if (Platform::Close(closing) != 0 || !whole) {
            Platform::DeleteFileAt(fresh.c_str());
            return false;
        }
    }
    // Only here is the earlier record replaced; every failure before this point leaves it
    // untouched.
    if (Platform::MoveReplacing(fresh.c_str(), path.c_str()) == 0) return true;
    Platform::DeleteFileAt(fresh.c_str());
    return false;
}
