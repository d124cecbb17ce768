#include "tests/support/matchfinder.h"

#include <algorithm>

namespace {
constexpr uint32_t HashBits = 16;
constexpr int Candidates = 48;
} // namespace

MatchFinder::MatchFinder(std::string_view text, uint32_t minLength, uint32_t maxLength,
                         uint32_t maxDistance)
    : Text(text), MinLength(minLength), MaxLength(maxLength), MaxDistance(maxDistance),
      Head(size_t(1) << HashBits, -1), Chain(text.size(), -1) {}

uint32_t MatchFinder::Hash(size_t pos) const {
    uint32_t h = 0;
    for (uint32_t i = 0; i < MinLength; i++) h = h * 0x9E3779B1u + uint8_t(Text[pos + i]);
    return (h * 0x9E3779B1u) >> (32 - HashBits);
}

void MatchFinder::Insert(size_t pos) {
    if (pos + MinLength > Text.size()) return;
    const uint32_t h = Hash(pos);
    Chain[pos] = Head[h];
    Head[h] = int64_t(pos);
}

Match MatchFinder::Find(size_t pos) const {
    Match best;
    if (pos + MinLength > Text.size()) return best;
    const size_t limit = std::min<size_t>(MaxLength, Text.size() - pos);
    int64_t candidate = Head[Hash(pos)];
    for (int tries = 0; candidate >= 0 && tries < Candidates; tries++) {
        const size_t distance = pos - size_t(candidate);
        if (distance > MaxDistance) break;
        size_t length = 0;
        while (length < limit && Text[size_t(candidate) + length] == Text[pos + length]) length++;
        if (length >= MinLength && length > best.Length) {
            best = {uint32_t(length), uint32_t(distance)};
            if (length == limit) break;
        }
        candidate = Chain[size_t(candidate)];
    }
    return best;
}
