// Arbitrary bytes as an archive: the catalogue lists it and every listed member is extracted.
// Nothing may crash, hang, leak or leave the extractor busy.
#include "archive/ExtractAll.h"
#include "archive/ZipRead.h"
#include "platform/posix/hooks.h"
#include <cstdio>
#include <filesystem>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("fuzz-catalogue-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        Platform::Hooks::MapDrive('C', path.string());
        return path;
    }();
    const std::filesystem::path archive = folder / "input.zip";
    if (FILE* file = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    MemberList list;
    ListMembers("C:\\input.zip", list);
    for (const MemberListItem& item : list) {
        ExtractMember("C:\\input.zip", "C:\\out\\member.bin", 0, int32_t(item.LocalHeaderOffset), 0,
                      0);
        if (Unzip.Busy) __builtin_trap();
    }
    std::error_code ignored;
    std::filesystem::current_path(folder, ignored);
    std::filesystem::remove_all(folder / "out", ignored);
    return 0;
}
