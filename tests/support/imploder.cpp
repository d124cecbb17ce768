// The stream: the trees (literal when asked, length, distance), each a count of run bytes
// less one and run bytes of (symbols - 1) << 4 | (bit length - 1); then per item a flag bit
// (1 literal, 0 match). A match sends the low 7 (8 KiB) or 6 (4 KiB) bits of distance - 1,
// the distance code for the bits above, and the length code for length - shortest match,
// capped at 63 and followed by 8 more bits when it reaches 63. Codes are the canonical codes
// of the trees' lengths with every bit inverted.
#include "tests/support/imploder.h"
#include "tests/support/matchfinder.h"
#include "tests/support/prefixcode.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint32_t TreeSymbols = 64, LiteralSymbols = 256, MaxCodeLength = 16;

struct Item {
    uint32_t Length = 0; // 0: a literal
    uint32_t DistanceOrByte = 0;
};

} // namespace

ImplodeTree::ImplodeTree(std::vector<uint8_t> lengths)
    : Lengths(std::move(lengths)), Codes(CanonicalCodes(Lengths)) {}

ImplodeTree ImplodeTree::FromFrequencies(const std::vector<uint64_t>& frequencies) {
    return ImplodeTree(LimitedCodeLengths(frequencies, MaxCodeLength));
}

void ImplodeTree::Store(BitWriter& out) const {
    std::vector<uint8_t> runs;
    for (size_t s = 0; s < Lengths.size();) {
        size_t n = 1;
        while (n < 16 && s + n < Lengths.size() && Lengths[s + n] == Lengths[s]) n++;
        runs.push_back(uint8_t((n - 1) << 4 | (Lengths[s] - 1)));
        s += n;
    }
    out.Put(uint32_t(runs.size() - 1), 8);
    for (uint8_t run : runs) out.Put(run, 8);
}

void ImplodeTree::Send(BitWriter& out, uint32_t symbol) const {
    const unsigned length = Lengths[symbol];
    out.PutCode(~Codes[symbol] & ((1u << length) - 1), length);
}

std::string Implode(std::string_view data, const ImplodeOptions& options) {
    const uint32_t shortest = options.LiteralTree ? 3 : 2;
    const uint32_t lowBits = options.Dictionary8K ? 7 : 6;
    const std::string text = std::string(options.ZeroPrefix, '\0') + std::string(data);
    MatchFinder finder(text, shortest, shortest + 63 + 255, 64u << lowBits);
    for (size_t p = 0; p < options.ZeroPrefix; p++) finder.Insert(p);

    std::vector<Item> items;
    std::vector<uint64_t> literals(LiteralSymbols), lengths(TreeSymbols), distances(TreeSymbols);
    for (size_t pos = options.ZeroPrefix; pos < text.size();) {
        const Match m = finder.Find(pos);
        if (m.Length == 0) {
            items.push_back({0, uint8_t(text[pos])});
            literals[uint8_t(text[pos])]++;
            finder.Insert(pos++);
            continue;
        }
        items.push_back({m.Length, m.Distance});
        lengths[std::min(m.Length - shortest, TreeSymbols - 1)]++;
        distances[(m.Distance - 1) >> lowBits]++;
        for (uint32_t i = 0; i < m.Length; i++) finder.Insert(pos++);
    }

    BitWriter out;
    const ImplodeTree literalTree = ImplodeTree::FromFrequencies(literals);
    const ImplodeTree lengthTree = ImplodeTree::FromFrequencies(lengths);
    const ImplodeTree distanceTree = ImplodeTree::FromFrequencies(distances);
    if (options.LiteralTree) literalTree.Store(out);
    lengthTree.Store(out);
    distanceTree.Store(out);
    for (const Item& item : items) {
        if (item.Length == 0) {
            out.Put(1, 1);
            if (options.LiteralTree)
                literalTree.Send(out, item.DistanceOrByte);
            else
                out.Put(item.DistanceOrByte, 8);
            continue;
        }
        out.Put(0, 1);
        const uint32_t distance = item.DistanceOrByte - 1;
        out.Put(distance, lowBits);
        distanceTree.Send(out, distance >> lowBits);
        const uint32_t length = item.Length - shortest;
        lengthTree.Send(out, std::min(length, TreeSymbols - 1));
        if (length >= TreeSymbols - 1) out.Put(length - (TreeSymbols - 1), 8);
    }
    return out.Data();
}
