#include "tests/support/prefixcode.h"

#include <algorithm>
#include <functional>
#include <queue>

namespace {

std::vector<uint8_t> HuffmanLengths(const std::vector<uint64_t>& frequencies) {
    const size_t n = frequencies.size();
    std::vector<size_t> parent(2 * n, 0);
    using Node = std::pair<uint64_t, size_t>;
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
    for (size_t s = 0; s < n; s++) queue.push({frequencies[s], s});
    size_t next = n;
    while (queue.size() > 1) {
        const Node a = queue.top();
        queue.pop();
        const Node b = queue.top();
        queue.pop();
        parent[a.second] = parent[b.second] = next;
        queue.push({a.first + b.first, next++});
    }
    const size_t root = next - 1;
    std::vector<uint8_t> lengths(n);
    for (size_t s = 0; s < n; s++) {
        unsigned depth = 0;
        for (size_t node = s; node != root; node = parent[node]) depth++;
        lengths[s] = uint8_t(std::max(depth, 1u));
    }
    return lengths;
}

} // namespace

std::vector<uint8_t> LimitedCodeLengths(std::vector<uint64_t> frequencies, unsigned maxLength) {
    for (uint64_t& f : frequencies) f = std::max<uint64_t>(f, 1);
    for (;;) {
        std::vector<uint8_t> lengths = HuffmanLengths(frequencies);
        if (*std::max_element(lengths.begin(), lengths.end()) <= maxLength) return lengths;
        // Flatten the frequencies until the tree is shallow enough.
        for (uint64_t& f : frequencies) f = (f + 1) / 2;
    }
}

std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
    std::vector<uint32_t> codes(lengths.size());
    uint32_t code = 0;
    const uint8_t longest = *std::max_element(lengths.begin(), lengths.end());
    for (unsigned length = 1; length <= longest; length++) {
        for (size_t s = 0; s < lengths.size(); s++)
            if (lengths[s] == length) codes[s] = code++;
        code <<= 1;
    }
    return codes;
}
