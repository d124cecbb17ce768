// Unreduce: the decoder of methods 2 to 5 (Reducing with factors 1 to 4). Two layers: a
// probabilistic layer codes each byte against the follower set of the byte decoded before
// it, and a run layer on top turns the marker 144 into a literal 144 (144, 0) or into a
// back-reference of 3 to 385 bytes reaching at most 4,096 bytes back.
//
// Every bit pattern decodes to some output, so the decoder has no result for bad data; a
// short or damaged stream is caught by the extractor's CRC check. Output goes to the output
// window; a distance reaching before the first byte reads zero bytes. A follower index is
// read with FollowerBits[n] <= 6 bits, so it always lies inside its 64-entry set, even when
// it passes the set's count.
#include "unzip/decoders.h"
#include "unzip/input.h"
#include "unzip/lentblock.h"
#include "unzip/window.h"

#include <array>

namespace {

constexpr uint8_t RunMarker = 144;
constexpr int32_t SetEntries = 64;

// Bits of a follower index for a set of n entries: 8 for none, else those that write n - 1,
// at least 1.
constexpr std::array<uint8_t, 256> FollowerBits = [] {
    std::array<uint8_t, 256> bits{};
    bits[0] = 8;
    for (int n = 1; n < 256; n++) {
        uint8_t width = 1;
        while ((1 << width) < n) width++;
        bits[n] = width;
    }
    return bits;
}();

// Indexed by the factor f (1 to 4; entry 0 is never used): the low 8 - f bits of the byte
// after a marker are the length field, its high f bits the high part of the distance.
template <class Rule> constexpr std::array<uint32_t, 5> ByFactor(Rule rule) {
    std::array<uint32_t, 5> values{};
    for (uint32_t f = 1; f <= 4; f++) values[f] = rule(f);
    return values;
}
constexpr auto ReduceLengthMask = ByFactor([](uint32_t f) { return 0xFFu >> f; });
constexpr auto ReduceDistanceShift = ByFactor([](uint32_t f) { return 8 - f; });
constexpr auto ReduceDistanceMask = ByFactor([](uint32_t f) { return (1u << f) - 1; });

// 256 sets of 64 byte values held in 16-bit entries; set s begins at entry 64 * s. Lent,
// zeroed, to the running Unreduce call.
uint16_t* FollowerSets;
std::array<uint8_t, 256> FollowerCount; // entries of each set, 0 to 63
int32_t ReduceFactor;                   // 1 to 4: the method number less 1

// The sets are stored from byte value 255 down to 0: a 6-bit count, then 8 bits per entry.
void LoadFollowerSets() {
    for (int s = 255; s >= 0; s--) {
        FollowerCount[s] = uint8_t(TakeBits(6));
        for (int j = 0; j < FollowerCount[s]; j++)
            FollowerSets[s * SetEntries + j] = uint8_t(TakeBits(8));
    }
}

uint8_t DecodeFollower(uint8_t lastByte) {
    const uint8_t count = FollowerCount[lastByte];
    if (count == 0) return uint8_t(TakeBits(8));
    if (TakeBits(1)) return uint8_t(TakeBits(8));
    const uint32_t index = TakeBits(FollowerBits[count]);
    return uint8_t(FollowerSets[lastByte * SetEntries + index]);
}

} // namespace

UnzipResult Unreduce(uint16_t method) {
    Unzip.InputEnded = false;
    StartInput();
    StartWindow();
    uint8_t lastByte = 0;
    uint32_t matchByte = 0;
    uint32_t matchLength = 0;
    int32_t remaining = Unzip.UncompressedSize;
    enum { Plain, AfterMarker, ExtraLength, DistanceLow } matchState = Plain;

    const LentBlock<uint16_t[]> followerBlock(FollowerSets,
                                              std::make_unique<uint16_t[]>(256 * SetEntries));
    ReduceFactor = method - 1;
    LoadFollowerSets();
    const uint32_t lengthMask = ReduceLengthMask[ReduceFactor];

    // The abort request of the other decoders holds here too: a long member stops with 5.
    while (remaining > 0 && !Unzip.InputEnded && !Unzip.Aborted) {
        const uint8_t c = DecodeFollower(lastByte);
        switch (matchState) {
        case Plain:
            if (c == RunMarker) {
                matchState = AfterMarker;
                break;
            }
            remaining--;
            if (!PutByte(c)) return ResultWriteFailed;
            break;
        case AfterMarker:
            if (c == 0) {
                remaining--;
                if (!PutByte(RunMarker)) return ResultWriteFailed;
                matchState = Plain;
                break;
            }
            matchByte = c;
            matchLength = c & lengthMask;
            matchState = matchLength == lengthMask ? ExtraLength : DistanceLow;
            break;
        case ExtraLength:
            matchLength += c;
            matchState = DistanceLow;
            break;
        case DistanceLow: {
            const uint32_t count = matchLength + 3;
            const uint32_t distance = ((matchByte >> ReduceDistanceShift[ReduceFactor]) &
                                       ReduceDistanceMask[ReduceFactor]) *
                                          256 +
                                      c + 1;
            remaining -= int32_t(count);
            if (!CopyMatch(distance, count)) return ResultWriteFailed;
            matchState = Plain;
            break;
        }
        }
        lastByte = c;
    }
    if (Unzip.Aborted) return ResultAborted;
    return FinishWindow() ? ResultOk : ResultWriteFailed;
}
