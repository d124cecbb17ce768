// Arbitrary bytes as the data of a deflated member, extracted through ExtractMember once on
// the exact decoding paths and once on the fast ones. Nothing may crash, hang or leak; both
// paths must give the same result and, on success, the same output. Where zlib inflates the
// bytes (as a raw stream) without error, the member carries the CRC of zlib's output and both
// extractions must succeed with exactly that output.
#include "unzip/inflate.h"
#include "platform/posix/hooks.h"
#include "tests/support/zipwriter.h"
#include "unzip/state.h"
#include "unzip/unzip.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <zlib.h>

namespace {

// zlib's output for a complete raw stream, or false (also for an output above the cap).
bool ZlibInflate(const uint8_t* data, size_t size, std::string& out) {
    constexpr size_t Cap = 64 << 20;
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    int status = Z_OK;
    while (status == Z_OK && out.size() < Cap) {
        out.resize(out.size() + 65536);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
        z.avail_out = 65536;
        status = inflate(&z, Z_NO_FLUSH);
    }
    out.resize(z.total_out);
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Extracted {
    UnzipResult Result;
    std::string Output;
};

Extracted Extract(const std::filesystem::path& folder, bool fast) {
    std::error_code ignored;
    std::filesystem::remove(folder / "out.bin", ignored);
    const UnzipResult result = ExtractMember("C:\\member.zip", "C:\\out.bin", 0, 0, 0, 0, nullptr,
                                             DecoderWithInflatePaths(fast));
    if (Unzip.Busy) __builtin_trap();
    return {result, result == ResultOk ? ReadFile(folder / "out.bin") : std::string()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("fuzz-inflate-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        Platform::Hooks::MapDrive('C', path.string());
        return path;
    }();

    std::string expected;
    const bool zlibAccepts = ZlibInflate(data, size, expected);
    ZipMember member;
    member.Name = "m";
    member.Method = 8;
    member.Data.assign(reinterpret_cast<const char*>(data), size);
    member.UncompressedSize = uint32_t(expected.size());
    member.Crc =
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(expected.data()), uInt(expected.size())));
    if (std::FILE* file = std::fopen((folder / "member.zip").c_str(), "wb")) {
        const std::string archive = BuildZip({member});
        std::fwrite(archive.data(), 1, archive.size(), file);
        std::fclose(file);
    }

    const Extracted exact = Extract(folder, false);
    const Extracted fast = Extract(folder, true);
    if (exact.Result != fast.Result || exact.Output != fast.Output) __builtin_trap();
    if (zlibAccepts && (exact.Result != ResultOk || exact.Output != expected)) __builtin_trap();
    return 0;
}
