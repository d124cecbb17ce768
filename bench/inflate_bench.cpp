// Inflate benchmark: the same work done three ways on one deflated member of the corpus
// (inflate, CRC-32, write the output file): this engine's ExtractMember, zlib's inflate
// with crc32, and libdeflate's decompressor with its crc32. Each is timed several times,
// interleaved, and the median is reported as MB/s of output, with the throughput ratios and
// the extractor's peak memory. The peers' state and buffers are made once before the timed
// runs, so that each run times the same work as the engine's: open, read, inflate, CRC, write.
//
// Each arm writes a new file: the output of the arm before is removed first, untimed.
// Freeing that file (its pages, and a wait for its write-back) is work of no arm, and while
// each arm replaced it, an arm's time depended on the arm before and on the disk's state (the
// engine renames its temporary file over the old one, on which ext4 first flushes the new
// file; a peer truncates the old one in place): this/libdeflate read 0.82 to 0.94 for one build.
//
//   inflate_bench [RUNS]         the benchmark (7 runs by default)
//   inflate_bench --extract A O  one ExtractMember of member 0 of A into O, then prints the
//                                process's peak RSS (A empty: no extraction)
#include "bench/corpus.h"
#include "bench/heapcount.h"
#include "platform/posix/hooks.h"
#include "tests/support/zipwriter.h"
#include "unzip/unzip.h"
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <libdeflate.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;
constexpr size_t Chunk = 32768;

struct Member {
    std::string Archive; // native path
    uint32_t DataOffset;
    uint32_t CompressedSize;
    uint32_t Size;
    uint32_t Crc;
};

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n <= 0) return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// zlib's arm: its state and buffers are made once, outside the timed runs, as a caller that
// extracts many members would keep them; each run only resets the stream.
class ZlibArm {
  public:
    ZlibArm() : Input(Chunk), Window(Chunk) { inflateInit2(&Stream, -15); }
    ~ZlibArm() { inflateEnd(&Stream); }
    ZlibArm(const ZlibArm&) = delete;
    ZlibArm& operator=(const ZlibArm&) = delete;

    bool Extract(const Member& m, const std::string& output) {
        const int in = ::open(m.Archive.c_str(), O_RDONLY);
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::lseek(in, m.DataOffset, SEEK_SET);
        inflateReset(&Stream);
        uint32_t crc = uint32_t(crc32(0, nullptr, 0));
        uint32_t left = m.CompressedSize;
        int status = Z_OK;
        while (status == Z_OK) {
            if (Stream.avail_in == 0) {
                const ssize_t got = ::read(in, Input.data(), std::min<size_t>(Chunk, left));
                if (got <= 0) break;
                left -= uint32_t(got);
                Stream.next_in = Input.data();
                Stream.avail_in = uInt(got);
            }
            Stream.next_out = Window.data();
            Stream.avail_out = uInt(Chunk);
            status = inflate(&Stream, Z_NO_FLUSH);
            const size_t produced = Chunk - Stream.avail_out;
            crc = uint32_t(crc32(crc, Window.data(), uInt(produced)));
            if (!WriteAll(out, Window.data(), produced)) status = Z_ERRNO;
        }
        ::close(in);
        ::close(out);
        return status == Z_STREAM_END && crc == m.Crc;
    }

  private:
    z_stream Stream{};
    std::vector<unsigned char> Input, Window;
};

// libdeflate's arm: the decompressor and the whole-member buffers are made once, outside the
// timed runs; each run reads the member, inflates it in one call, takes its CRC and writes it.
class LibdeflateArm {
  public:
    explicit LibdeflateArm(const Member& m)
        : Decompressor(libdeflate_alloc_decompressor()), Packed(m.CompressedSize), Plain(m.Size) {}
    ~LibdeflateArm() { libdeflate_free_decompressor(Decompressor); }
    LibdeflateArm(const LibdeflateArm&) = delete;
    LibdeflateArm& operator=(const LibdeflateArm&) = delete;

    bool Extract(const Member& m, const std::string& output) {
        const int in = ::open(m.Archive.c_str(), O_RDONLY);
        const bool read =
            ::pread(in, Packed.data(), Packed.size(), m.DataOffset) == ssize_t(Packed.size());
        ::close(in);
        const bool inflated = read && libdeflate_deflate_decompress(
                                          Decompressor, Packed.data(), Packed.size(), Plain.data(),
                                          Plain.size(), nullptr) == LIBDEFLATE_SUCCESS;
        const uint32_t crc = libdeflate_crc32(0, Plain.data(), Plain.size());
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool written = WriteAll(out, Plain.data(), Plain.size());
        ::close(out);
        return inflated && written && crc == m.Crc;
    }

  private:
    libdeflate_decompressor* Decompressor;
    std::vector<unsigned char> Packed, Plain;
};

double Seconds(const std::function<bool()>& work, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The peak resident size (VmHWM) of this process, in KiB, as the kernel counts it since the
// program started.
long PeakResidentKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    std::fclose(status);
    return kib;
}

// The peak resident size of a fresh process that runs one extraction (or, with no archive,
// nothing), as it reports it.
long ChildPeakKiB(const std::string& self, const std::string& archive, const std::string& out) {
    const std::string command = "'" + self + "' --extract '" + archive + "' '" + out + "'";
    std::FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return -1;
    long kib = -1;
    if (std::fscanf(child, "%ld", &kib) != 1) kib = -1;
    return pclose(child) == 0 ? kib : -1;
}

// The child's work: prints its peak resident size after one extraction (or none).
int ExtractOnce(const std::string& archivePath, const std::string& outputPath) {
    if (!archivePath.empty()) {
        const fs::path archive = archivePath;
        Platform::Hooks::MapDrive('C', archive.parent_path().string());
        const std::string engineArchive = "C:\\" + archive.filename().string();
        const std::string engineOutput = "C:\\" + fs::path(outputPath).filename().string();
        if (ExtractMember(engineArchive.c_str(), engineOutput.c_str(), 0, 0, 0, 0) != ResultOk)
            return 1;
    }
    std::printf("%ld\n", PeakResidentKiB());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--extract") return ExtractOnce(argv[2], argv[3]);
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7;

    const fs::path folder =
        fs::temp_directory_path() / ("vardeline-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    Platform::Hooks::MapDrive('C', folder.string());

    const std::string corpus = BenchCorpus();
    std::string packed;
    {
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        packed.resize(deflateBound(&z, uLong(corpus.size())));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(corpus.data()));
        z.avail_in = uInt(corpus.size());
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = uInt(packed.size());
        deflate(&z, Z_FINISH);
        packed.resize(z.total_out);
        deflateEnd(&z);
    }
    const ZipMember zipMember = PackedMember("corpus.bin", 8, packed, corpus);
    const std::string archiveBytes = BuildZip({zipMember});
    const Member member{(folder / "corpus.zip").string(), 30 + 10, uint32_t(packed.size()),
                        uint32_t(corpus.size()), zipMember.Crc};
    if (std::FILE* file = std::fopen(member.Archive.c_str(), "wb")) {
        std::fwrite(archiveBytes.data(), 1, archiveBytes.size(), file);
        std::fclose(file);
    }
    std::printf("corpus: %zu bytes (text, tables, bitmap, random), deflated by zlib level 6 to "
                "%zu bytes\n",
                corpus.size(), packed.size());

    const std::string output = (folder / "out.bin").string();
    bool ok = true;
    std::vector<double> ours, zlib, libdeflate;
    ZlibArm zlibArm;
    LibdeflateArm libdeflateArm(member);
    size_t heapPeak = 0;
    const auto timeNewFile = [&](const std::function<bool()>& work) {
        std::error_code ignored;
        fs::remove(output, ignored);
        return Seconds(work, ok);
    };
    for (int run = 0; run <= runs; run++) { // run 0 warms the caches and is not counted
        HeapCount::Peak = HeapCount::Current;
        const size_t before = HeapCount::Current;
        const double t1 = timeNewFile(
            [] { return ExtractMember("C:\\corpus.zip", "C:\\out.bin", 0, 0, 0, 0) == ResultOk; });
        heapPeak = std::max(heapPeak, HeapCount::Peak - before);
        const double t2 = timeNewFile([&] { return zlibArm.Extract(member, output); });
        const double t3 = timeNewFile([&] { return libdeflateArm.Extract(member, output); });
        if (run == 0) continue;
        ours.push_back(t1);
        zlib.push_back(t2);
        libdeflate.push_back(t3);
    }
    if (!ok) {
        std::fprintf(stderr, "inflate_bench: an extraction failed\n");
        return 1;
    }

    const double megabytes = double(corpus.size()) / 1e6;
    const double oursRate = megabytes / Median(ours);
    const double zlibRate = megabytes / Median(zlib);
    const double libdeflateRate = megabytes / Median(libdeflate);
    std::printf("median of %d runs, MB/s of output (inflate + CRC-32 + write a new file):\n", runs);
    std::printf("  this engine (ExtractMember): %8.1f MB/s\n", oursRate);
    std::printf("  zlib inflate + crc32:        %8.1f MB/s\n", zlibRate);
    std::printf("  libdeflate + crc32:          %8.1f MB/s\n", libdeflateRate);
    std::printf("ratio this/zlib: %.2f\n", oursRate / zlibRate);
    std::printf("ratio this/libdeflate: %.2f\n", oursRate / libdeflateRate);

    const std::string self = fs::canonical("/proc/self/exe").string();
    const long idle = ChildPeakKiB(self, "", "");
    const long extracting = ChildPeakKiB(self, member.Archive, output);
    std::printf("extractor peak memory: %.1f KiB of heap during ExtractMember; peak RSS %ld KiB "
                "for a process that extracts the member, %ld KiB for one that does nothing\n",
                double(heapPeak) / 1024.0, extracting, idle);

    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
