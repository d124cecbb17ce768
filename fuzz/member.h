// One member of a legacy method with arbitrary data through ExtractMember. The input's first
// six bytes choose the member's fields, the rest is its compressed data:
//   0-1  general-purpose flags (bit 0, encryption, cleared: it would only refuse the member)
//   2-4  uncompressed size, little-endian (up to 16 MiB)
//   5    bit 0: the local header gives no sizes (with flag 3: sizes unknown); bits 1-2: the
//        method's variant where the caller has one; bit 3: the directory entry (sizes, CRC) is
//        passed, so that deferred sizes bound the member
// Nothing may crash, hang, leak or leave the extractor busy.
#pragma once
#include "platform/posix/hooks.h"
#include "tests/support/zipwriter.h"
#include "unzip/state.h"
#include "unzip/unzip.h"
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

constexpr size_t MemberFieldBytes = 6;

inline uint8_t MemberVariant(const uint8_t* data, size_t size) {
    return size < MemberFieldBytes ? 0 : uint8_t(data[5] >> 1 & 3);
}

inline void ExtractFuzzedMember(const char* target, uint16_t method, const uint8_t* data,
                                size_t size) {
    if (size < MemberFieldBytes) return;
    static const std::filesystem::path folder = [target] {
        auto path = std::filesystem::temp_directory_path() /
                    ("fuzz-" + std::string(target) + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        Platform::Hooks::MapDrive('C', path.string());
        return path;
    }();
    ZipMember member;
    member.Name = "m";
    member.Method = method;
    member.Flags = uint16_t((data[0] | data[1] << 8) & ~1);
    member.UncompressedSize = uint32_t(data[2] | data[3] << 8 | data[4] << 16);
    member.ZeroLocalSizes = data[5] & 1;
    member.Data.assign(reinterpret_cast<const char*>(data + MemberFieldBytes),
                       size - MemberFieldBytes);
    const std::string archive = BuildZip({member});
    if (FILE* file = std::fopen((folder / "input.zip").c_str(), "wb")) {
        std::fwrite(archive.data(), 1, archive.size(), file);
        std::fclose(file);
    }
    const DeclaredMember directory{uint32_t(member.Data.size()), member.UncompressedSize,
                                   member.Crc, member.Flags};
    ExtractMember("C:\\input.zip", "C:\\member.out", 0, 0, 0, 0,
                  (data[5] & 8) ? &directory : nullptr);
    if (Unzip.Busy) __builtin_trap();
}
