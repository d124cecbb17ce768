// Legacy decoders' benchmark: the bench corpus packed by the tests' encoders (shrink, reduce
// with factors 1 and 4, implode in the variants with and without a literal tree) and
// extracted with ExtractMember (decode, CRC-32, write the output file). Each member is timed
// several times, interleaved, and the median is reported as MB/s of output, so that a
// regression of any decoder shows, with the most heap that one extraction took. 7-Zip's
// `7zz x` extracts the shrunk and imploded members of the same archives to a scratch folder
// in the same runs (a whole process each time, so its start-up is counted: a few
// milliseconds against the hundred or more that a member takes), and the ratio this/7-Zip
// is printed beside them. 7-Zip does not decode Reduce, which has no peer.
//
// Then whole processes, as an author checks an archive: `zipcheck test` against `7zz t` on
// the same shrunk and imploded archives, and on the PKZIP archives of the legacy fixtures,
// interleaved, with the median times and their ratio this/7zz (time, so lower is better).
// The fixtures are a few kilobytes: there both times are mostly process start-up, and they
// get three times the runs as each is short and noisy.
//
//   legacy_bench [RUNS [ZIPCHECK]]   (7 runs by default; the zipcheck of this build unless
//                                     another is named, as scripts/bench names the host's)
#include "bench/corpus.h"
#include "bench/heapcount.h"
#include "bench/processtime.h"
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
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct LegacyMember {
    const char* Name;
    std::string Archive; // the engine's path
    std::string NativeArchive;
    size_t PackedSize;
    bool SevenZipDecodes; // 7-Zip has a decoder for the method
    bool SevenZipOk;      // every 7-Zip run reported success
    std::vector<double> Seconds, SevenZipSeconds;
    size_t HeapPeak = 0; // the most heap that one extraction of it took
};

double Seconds(const std::function<bool()>& work, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 7-Zip extracts the archive's one member into folder, quietly; true when it reports success.
bool SevenZipExtract(const std::string& archive, const fs::path& folder) {
    const std::string command =
        "7zz x -y -bso0 -bsp0 -bse0 '-o" + folder.string() + "' '" + archive + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One archive checked by two whole processes: zipcheck test and 7zz t.
struct ProcessPair {
    ProcessPair(std::string name, std::string archive, bool small)
        : Name(std::move(name)), Archive(std::move(archive)), Small(small) {}
    std::string Name;
    std::string Archive; // native path
    bool Small;          // start-up dominates
    std::vector<double> Ours, Theirs;
    bool OursOk = true, TheirsOk = true;
};

// Runs each pair's two processes in turn, run after run, the first run uncounted, and prints
// the medians and their ratio.
void CompareProcesses(std::vector<ProcessPair>& pairs, int runs, const std::string& zipcheck) {
    for (int run = 0; run <= 3 * runs; run++) {
        for (ProcessPair& p : pairs) {
            if (run > runs && !p.Small) continue;
            const double ours = TimeProcess({zipcheck, "test", p.Archive}, p.OursOk);
            const double theirs = TimeProcess({"7zz", "t", p.Archive}, p.TheirsOk);
            if (run == 0) continue;
            p.Ours.push_back(ours);
            p.Theirs.push_back(theirs);
        }
    }
    std::printf("whole process, `zipcheck test` (%s) against `7zz t` on the same archive, medians "
                "of interleaved runs (%d, fixtures %d), time ratio this/7zz (goal <= 0.5):\n",
                zipcheck.c_str(), runs, 3 * runs);
    for (const ProcessPair& p : pairs) {
        std::printf("  %-34s ", p.Name.c_str());
        if (!p.OursOk || !p.TheirsOk) {
            std::printf("%s failed\n", !p.OursOk ? "zipcheck test" : "7zz t");
            continue;
        }
        const double ours = Median(p.Ours), theirs = Median(p.Theirs);
        std::printf("%7.2f ms; 7zz t %7.2f ms, ratio this/7zz: %.2f%s\n", ours * 1e3, theirs * 1e3,
                    ours / theirs, p.Small ? "  (small: process start-up dominates)" : "");
    }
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
        const bool sevenZipDecodes =
            packings[i].Member.Method == 1 || packings[i].Member.Method == 6;
        members.push_back({packings[i].Name,
                           "C:\\" + file,
                           (folder / file).string(),
                           packings[i].Member.Data.size(),
                           sevenZipDecodes,
                           true,
                           {},
                           {}});
    }

    const bool haveSevenZip = std::system("command -v 7zz >/dev/null 2>&1") == 0;
    const fs::path sevenZipFolder = folder / "7zz";
    bool ok = true;
    for (int run = 0; run <= runs; run++) { // run 0 warms the caches and is not counted
        for (LegacyMember& m : members) {
            HeapCount::Peak = HeapCount::Current;
            const size_t before = HeapCount::Current;
            const double ours = Seconds(
                [&] {
                    return ExtractMember(m.Archive.c_str(), "C:\\out.bin", 0, 0, 0, 0) == ResultOk;
                },
                ok);
            m.HeapPeak = std::max(m.HeapPeak, HeapCount::Peak - before);
            if (run > 0) m.Seconds.push_back(ours);
            if (!haveSevenZip || !m.SevenZipDecodes) continue;
            const double theirs = Seconds(
                [&] { return SevenZipExtract(m.NativeArchive, sevenZipFolder); }, m.SevenZipOk);
            if (run > 0) m.SevenZipSeconds.push_back(theirs);
        }
    }
    if (!ok) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        std::fprintf(stderr, "legacy_bench: an extraction failed\n");
        return 1;
    }

    std::printf("legacy methods, the same corpus packed by the tests' encoders, median of %d "
                "runs, MB/s of output (decode + CRC-32 + write file):\n",
                runs);
    const double megabytes = double(corpus.size()) / 1e6;
    for (const LegacyMember& m : members) {
        const double rate = megabytes / Median(m.Seconds);
        std::printf("  %-34s %8.1f MB/s  (packed to %zu bytes, heap %.1f KiB)", m.Name, rate,
                    m.PackedSize, double(m.HeapPeak) / 1024);
        if (!m.SevenZipSeconds.empty() && m.SevenZipOk) {
            const double peer = megabytes / Median(m.SevenZipSeconds);
            std::printf("; 7zz x %8.1f MB/s, ratio this/7zz: %.2f", peer, rate / peer);
        } else if (!m.SevenZipSeconds.empty()) {
            std::printf("; 7zz x refused the member");
        }
        std::printf("\n");
    }
    if (haveSevenZip) {
        std::vector<ProcessPair> pairs;
        for (const LegacyMember& m : members)
            if (m.SevenZipDecodes) pairs.emplace_back(m.Name, m.NativeArchive, false);
        const fs::path fixtures = VARDELINE_LEGACY_FIXTURES;
        pairs.emplace_back("PKZIP HWSHRINK.ZIP (shrunk)", fixtures / "HWSHRINK.ZIP", true);
        pairs.emplace_back("PKZIP HWIMPODE.ZIP (imploded)", fixtures / "HWIMPODE.ZIP", true);
        CompareProcesses(pairs, runs, argc >= 3 ? argv[2] : VARDELINE_ZIPCHECK);
    } else {
        std::printf("7zz not found: no 7-Zip figures\n");
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
