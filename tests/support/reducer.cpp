// The run layer goes first, greedy, over the whole input; the follower sets are then the most
// frequent successors of each byte in its output, and the probabilistic layer codes it.
#include "tests/support/reducer.h"
#include "tests/support/bitwriter.h"
#include "tests/support/matchfinder.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr uint8_t Marker = 144;

uint32_t IndexBits(uint32_t count) {
    uint32_t width = 1;
    while ((1u << width) < count) width++;
    return width;
}

std::vector<uint8_t> RunLayer(std::string_view data, const ReduceOptions& options) {
    const uint32_t f = options.Factor;
    const uint32_t lengthMask = 0xFFu >> f;
    const std::string text = std::string(options.ZeroPrefix, '\0') + std::string(data);
    MatchFinder finder(text, 3, lengthMask + 255 + 3, 256u << f);
    for (size_t p = 0; p < options.ZeroPrefix; p++) finder.Insert(p);
    std::vector<uint8_t> out;
    for (size_t pos = options.ZeroPrefix; pos < text.size();) {
        Match m = finder.Find(pos);
        // The byte after the marker cannot be 0: a 3-byte match within 256 bytes is unsendable.
        if (m.Length == 3 && m.Distance <= 256) m.Length = 0;
        if (m.Length == 0) {
            const uint8_t byte = uint8_t(text[pos]);
            out.push_back(byte);
            if (byte == Marker) out.push_back(0);
            finder.Insert(pos++);
            continue;
        }
        const uint32_t length = m.Length - 3, distance = m.Distance - 1;
        const uint32_t field = std::min(length, lengthMask);
        out.push_back(Marker);
        out.push_back(uint8_t((distance >> 8) << (8 - f) | field));
        if (field == lengthMask) out.push_back(uint8_t(length - lengthMask));
        out.push_back(uint8_t(distance));
        for (uint32_t i = 0; i < m.Length; i++) finder.Insert(pos++);
    }
    return out;
}

} // namespace

std::string Reduce(std::string_view data, const ReduceOptions& options) {
    const std::vector<uint8_t> runs = RunLayer(data, options);

    std::vector<std::array<uint32_t, 256>> successors(256, std::array<uint32_t, 256>{});
    uint8_t last = 0;
    for (uint8_t c : runs) successors[last][c]++, last = c;

    std::array<std::vector<uint8_t>, 256> sets;
    std::vector<std::array<int, 256>> indexOf(256);
    for (int s = 0; s < 256; s++) {
        std::vector<uint8_t> order;
        for (int c = 0; c < 256; c++)
            if (successors[s][c]) order.push_back(uint8_t(c));
        std::stable_sort(order.begin(), order.end(),
                         [&](uint8_t a, uint8_t b) { return successors[s][a] > successors[s][b]; });
        if (order.size() > options.MaxFollowers) order.resize(options.MaxFollowers);
        sets[s] = order;
        indexOf[s].fill(-1);
        for (size_t i = 0; i < order.size(); i++) indexOf[s][order[i]] = int(i);
    }

    BitWriter out;
    for (int s = 255; s >= 0; s--) {
        out.Put(uint32_t(sets[s].size()), 6);
        for (uint8_t c : sets[s]) out.Put(c, 8);
    }
    last = 0;
    for (uint8_t c : runs) {
        const std::vector<uint8_t>& set = sets[last];
        if (set.empty()) {
            out.Put(c, 8);
        } else if (indexOf[last][c] < 0) {
            out.Put(1, 1);
            out.Put(c, 8);
        } else {
            out.Put(0, 1);
            out.Put(uint32_t(indexOf[last][c]), IndexBits(uint32_t(set.size())));
        }
        last = c;
    }
    return out.Data();
}
