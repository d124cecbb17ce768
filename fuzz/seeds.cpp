// Writes the seed corpora of the legacy decoders' fuzzers (small members made by the tests'
// encoders, each behind the six field bytes that member.h reads) and the catalogue's seeds
// that the archives of real programs do not give: a directory streamed through the reader's
// window, the archive whose listing once never ended, ZIP64 markers, unsafe names, members
// that share bytes, a damaged directory, a local header that disagrees with its entry, a
// descriptor without its signature and a stream longer than its declared size.
//   make_legacy_seeds CORPUS_DIR   (writes CORPUS_DIR/unshrink, unreduce, explode, catalogue)
#include "tests/support/imploder.h"
#include "tests/support/legacymember.h"
#include "tests/support/reducer.h"
#include "tests/support/shrinker.h"
#include "tests/support/zipwriter.h"
#include <filesystem>
#include <fstream>

namespace {

void WriteSeed(const std::filesystem::path& folder, const std::string& name, uint16_t flags,
               uint8_t variant, const std::string& content, const std::string& packed) {
    std::filesystem::create_directories(folder);
    const uint32_t size = uint32_t(content.size());
    std::string seed = {char(flags),     char(flags >> 8), char(size),
                        char(size >> 8), char(size >> 16), char(variant << 1)};
    std::ofstream(folder / name, std::ios::binary) << seed + packed;
}

void WriteFile(const std::filesystem::path& folder, const std::string& name,
               const std::string& bytes) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

std::string Little(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; i++) out += char(value >> (8 * i));
    return out;
}

std::string CentralHeader(const std::string& name, uint16_t commentLength) {
    return "PK\x01\x02" + std::string(24, '\0') + Little(uint32_t(name.size()), 2) + Little(0, 2) +
           Little(commentLength, 2) + std::string(12, '\0') + name;
}

// 64,048 bytes whose directory span is exactly 64,000: 639 headers of 100 bytes, then a copy
// of the first that declares a comment running past the span. Its listing once never ended.
std::string HeaderRunningPastTheSpan() {
    std::string archive = "PK\x03\x04" + std::string(26, '\0');
    for (int i = 0; i < 639; i++) {
        const std::string name = std::to_string(i) + "_";
        archive += CentralHeader(name + std::string(54 - name.size(), 'x'), 0);
    }
    archive += CentralHeader("0_" + std::string(52, 'x'), 100).substr(0, 96);
    return archive + "PK\x05\x06" + std::string(8, '\0') + Little(63996, 4) + Little(30, 4) +
           Little(0, 2);
}

void WriteCatalogueSeeds(const std::filesystem::path& folder) {
    std::vector<ZipMember> many;
    for (int i = 0; i < 900; i++)
        many.push_back(StoredMember("folder/member-" + std::to_string(100000 + i) + ".txt",
                                    std::to_string(i)));
    WriteFile(folder, "streamed.zip", BuildZip(many));
    WriteFile(folder, "header-past-span.zip", HeaderRunningPastTheSpan());

    ZipMember zip64 = StoredMember("big.bin", "content");
    zip64.Extra = std::string("\x01\x00\x08\x00", 4) + Little(7, 4) + Little(0, 4);
    WriteFile(folder, "zip64-entry.zip",
              BuildZip({StoredMember("a.txt", "a"), zip64, StoredMember("z.txt", "z")}));
    std::string locator = BuildZip({StoredMember("a.txt", "a")});
    locator.insert(locator.size() - 22, "PK\x06\x07" + std::string(16, '\0'));
    WriteFile(folder, "zip64-locator.zip", locator);

    std::vector<ZipMember> names;
    for (const char* name : {"good.txt", "NUL", "aux.txt", "sub/COM1.log", "trail. ", "dots...",
                             "sub/.. /x.txt", "../up.txt", "a//b", "what?.txt", "dir/", "dir/ok"})
        names.push_back(StoredMember(name, name));
    WriteFile(folder, "unsafe-names.zip", BuildZip(names));

    // Every central entry after the first points at the first member's local header.
    std::string shared =
        BuildZip({StoredMember("x.bin", "shared bytes"), StoredMember("y.bin", "other bytes")});
    const size_t second = shared.find("PK\x01\x02", shared.find("PK\x01\x02") + 4);
    shared.replace(second + 42, 4, Little(0, 4));
    WriteFile(folder, "shared-bytes.zip", shared);

    std::string damaged = BuildZip({StoredMember("a.txt", "a"), StoredMember("b.txt", "b")});
    damaged[damaged.rfind("PK\x01\x02") + 3] = 9;
    WriteFile(folder, "damaged-directory.zip", damaged);

    std::string disagreeing = BuildZip({StoredMember("m.bin", "local header says more")});
    disagreeing.replace(22, 4, Little(10u << 20, 4));
    WriteFile(folder, "local-sizes-differ.zip", disagreeing);

    ZipMember unsignedDescriptor = StoredMember("u.bin", "descriptor without signature");
    unsignedDescriptor.Flags = 8;
    unsignedDescriptor.UnsignedDescriptor = true;
    WriteFile(folder, "unsigned-descriptor.zip",
              BuildZip({unsignedDescriptor, StoredMember("z", "z")}));

    // A deflate stream of one stored block of 200 bytes, of which the member declares 16.
    const std::string block = MixedBytes(200, 2);
    ZipMember longer =
        PackedMember("long.bin", 8, std::string("\x01\xC8\x00\x37\xFF", 5) + block, block);
    std::string past = BuildZip({longer, StoredMember("next.txt", "next")});
    past.replace(18, 4, Little(16, 4));
    past.replace(past.find("PK\x01\x02") + 20, 4, Little(16, 4));
    WriteFile(folder, "stream-past-size.zip", past);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path corpus = argv[1];
    const std::string text = "the quiz, the quiz, the quiz pack: " + MixedBytes(400, 1);
    WriteSeed(corpus / "unshrink", "plain", 0, 0, text, Shrink(text));
    WriteSeed(corpus / "unshrink", "clears", 0, 0, text, Shrink(text, {true, 20}));
    // A table filled, read while full, then partially cleared: out of reach of small seeds.
    const std::string longer = MixedBytes(30000, 3);
    WriteSeed(corpus / "unshrink", "full", 0, 0, longer, Shrink(longer, {false, 8000}));
    for (uint8_t factor = 1; factor <= 4; factor++) {
        ReduceOptions options;
        options.Factor = factor;
        WriteSeed(corpus / "unreduce", "factor" + std::to_string(factor), 0, uint8_t(factor - 1),
                  text, Reduce(text, options));
    }
    for (bool literalTree : {false, true}) {
        for (bool dictionary8K : {false, true}) {
            const ImplodeOptions options{literalTree, dictionary8K, 0};
            WriteSeed(corpus / "explode",
                      std::string(literalTree ? "lit" : "nolit") + (dictionary8K ? "8k" : "4k"),
                      ImplodeFlags(options), 0, text, Implode(text, options));
        }
    }
    WriteCatalogueSeeds(corpus / "catalogue");
    return 0;
}
