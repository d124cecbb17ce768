// Legacy decoders' benchmark: the bench corpus packed by the tests' encoders (shrink, reduce
// with factors 1 and 4, implode in the variants with and without a literal tree) and
// extracted with ExtractMember (decode, CRC-32, write the output file). Each member is timed
// several times, interleaved, and the median is reported as MB/s of output, so that a
// regression of any decoder shows. No other library decodes these methods, so there is no
// baseline; the Inflate benchmark gives the scale.
//
//   legacy_bench [RUNS]   (7 runs by default)
#include "bench/corpus.h"
#include "platform/posix/hooks.h"
#include "tests/support/imploder.h"
#include "tests/support/reducer.h"
#include "tests/support/shrinker.h"
#include "tests/support/zipwriter.h"
#include "unzip/unzip.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct LegacyMember {
    const char* Name;
    std::string Archive; // the engine's path
    size_t PackedSize;
    std::vector<double> Seconds;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7;
    const fs::path folder =
        fs::temp_directory_path() / ("vardeline-legacy-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    Platform::Hooks::MapDrive('C', folder.string());

    const std::string corpus = BenchCorpus();
    ReduceOptions factor1;
    factor1.Factor = 1;
    const ImplodeOptions literal8K{true, true, 0}, plain4K{false, false, 0};
    struct Packing {
        const char* Name;
        ZipMember Member;
    } packings[] = {
        {"unshrink (method 1)", PackedMember("m", 1, Shrink(corpus), corpus)},
        {"unreduce, factor 1 (method 2)", PackedMember("m", 2, Reduce(corpus, factor1), corpus)},
        {"unreduce, factor 4 (method 5)", PackedMember("m", 5, Reduce(corpus), corpus)},
        {"explode, 8 KiB, literal tree", PackedMember("m", 6, Implode(corpus, literal8K), corpus)},
        {"explode, 4 KiB, no literal tree", PackedMember("m", 6, Implode(corpus, plain4K), corpus)},
    };
    packings[3].Member.Flags = ImplodeFlags(literal8K);
    packings[4].Member.Flags = ImplodeFlags(plain4K);

    std::vector<LegacyMember> members;
    for (size_t i = 0; i < std::size(packings); i++) {
        const std::string file = "legacy" + std::to_string(i) + ".zip";
        const std::string bytes = BuildZip({packings[i].Member});
        if (std::FILE* out = std::fopen((folder / file).c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        members.push_back({packings[i].Name, "C:\\" + file, packings[i].Member.Data.size(), {}});
    }

    bool ok = true;
    for (int run = 0; run <= runs; run++) { // run 0 warms the caches and is not counted
        for (LegacyMember& m : members) {
            const auto start = std::chrono::steady_clock::now();
            ok = ExtractMember(m.Archive.c_str(), "C:\\out.bin", 0, 0, 0, 0) == ResultOk && ok;
            const auto end = std::chrono::steady_clock::now();
            if (run > 0) m.Seconds.push_back(std::chrono::duration<double>(end - start).count());
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (!ok) {
        std::fprintf(stderr, "legacy_bench: an extraction failed\n");
        return 1;
    }

    std::printf("legacy methods, the same corpus packed by the tests' encoders, median of %d "
                "runs, MB/s of output (decode + CRC-32 + write file):\n",
                runs);
    for (const LegacyMember& m : members)
        std::printf("  %-34s %8.1f MB/s  (packed to %zu bytes)\n", m.Name,
                    double(corpus.size()) / 1e6 / Median(m.Seconds), m.PackedSize);
    return 0;
}
