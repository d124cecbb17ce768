// Arbitrary bytes as an archive: the catalogue lists it, once with whole reads and once with
// every read cut short, and the first listed members are extracted below one folder as the
// installer does (the decoders have fuzzers of their own; thousands of files per input would
// leave little time for the listing). Nothing may crash, hang, leak or leave the extractor busy;
// short reads may not change the listing or how it ended; no more entries are listed than the file
// has room for; nothing is written beside the destination folder.
#include "archive/ExtractAll.h"
#include "archive/ZipRead.h"
#include "platform/posix/hooks.h"
#include "unzip/state.h"
#include "unzip/zipformat.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

bool SameItems(const MemberList& a, const MemberList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const MemberListItem& x, const MemberListItem& y) {
                          return x.Name == y.Name && x.LocalHeaderOffset == y.LocalHeaderOffset &&
                                 x.CompressedSize == y.CompressedSize &&
                                 x.UncompressedSize == y.UncompressedSize && x.Zip64 == y.Zip64;
                      });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        auto path = fs::temp_directory_path() / ("fuzz-catalogue-" + std::to_string(getpid()));
        fs::create_directories(path);
        Platform::Hooks::MapDrive('C', path.string());
        return path;
    }();
    const fs::path archive = folder / "input.zip";
    if (FILE* file = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    MemberList list;
    ListingEnd end;
    const bool listed = ListMembers("C:\\input.zip", list, end);

    // Reads of at most 97 to 4,085 bytes, the limit taken from the input's size.
    const uint32_t readLimit = uint32_t(97 + size % 3989);
    Platform::Hooks::OnRead = [readLimit](uint32_t& count) {
        count = std::min(count, readLimit);
        return 0u;
    };
    MemberList shortList;
    ListingEnd shortEnd;
    const bool shortListed = ListMembers("C:\\input.zip", shortList, shortEnd);
    Platform::Hooks::OnRead = nullptr;
    if (listed != shortListed || !SameItems(list, shortList)) __builtin_trap();
    if (end.Complete != shortEnd.Complete || end.StoppedAt != shortEnd.StoppedAt) __builtin_trap();
    if (list.size() > size / Zip::CentralHeaderSize) __builtin_trap();
    // An archive refused as a whole is not extracted, as ExtractAll does.
    if (listed && !ArchiveRefusal("C:\\input.zip", list, end).empty()) list.clear();

    constexpr size_t ExtractedMembers = 24;
    for (size_t i = 0; i < std::min(list.size(), ExtractedMembers); i++) {
        UnzipResult ignored;
        ExtractListedMember("C:\\input.zip", "C:\\out\\", list[i], ignored);
        if (Unzip.Busy) __builtin_trap();
    }
    std::error_code ignored;
    fs::current_path(folder, ignored);
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path() != archive && entry.path() != folder / "out") __builtin_trap();
    fs::remove_all(folder / "out", ignored);
    return 0;
}
