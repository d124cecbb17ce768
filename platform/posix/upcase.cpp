// FoldedUnit: a binary search over the generated runs, which are sorted and do not overlap.
#include "platform/posix/upcase.h"
#include <algorithm>
#include <iterator>

namespace {

struct Run {
    uint16_t First, Last;
    uint8_t Stride; // 1: every unit of the run; 2: every other one, from First
    uint16_t Delta; // added modulo 2^16
};

constexpr Run Runs[] = {
#include "platform/posix/upcase_table.inc"
};

static_assert(std::is_sorted(std::begin(Runs), std::end(Runs),
                             [](const Run& a, const Run& b) { return a.Last < b.First; }));

} // namespace

namespace Platform {

uint16_t FoldedUnit(uint16_t unit) {
    const Run* after = std::upper_bound(std::begin(Runs), std::end(Runs), unit,
                                        [](uint16_t u, const Run& run) { return u < run.First; });
    if (after == std::begin(Runs)) return unit;
    const Run& run = after[-1];
    if (unit > run.Last || (unit - run.First) % run.Stride != 0) return unit;
    return uint16_t(unit + run.Delta);
}

} // namespace Platform
