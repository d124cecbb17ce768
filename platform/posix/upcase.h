// The host's stand-in for the up-case table by which Windows compares file names: each
// UTF-16 unit mapped to one unit of the units that the comparison takes for it, generated
// from the system's own answers (make_upcase_table.cpp), not written by hand.
#pragma once
#include <cstdint>

namespace Platform {

// The unit that stands for every unit Windows takes for unit when it ignores case: two units
// are one for Windows exactly when their folded units are equal.
uint16_t FoldedUnit(uint16_t unit);

} // namespace Platform
