// What the Inflate decoder shows beyond its entry point (decoders.h): the choice of its
// decoding loops, so that tests can run the exact loops and the fast ones on the same input.
#pragma once
#include "unzip/unzip.h"

// Inflate with its fast paths (as the engine runs it: InflateCodes and InflateStored take
// them wherever enough input is buffered and enough window room is left) or with the
// byte-at-a-time paths alone. Both give the same output, results and reader position.
UnzipResult InflatePaths(bool fastPaths);

// The decoder that ExtractMember runs (DecodeByMethod), with Inflate's fast paths on or off:
// what a test hands to ExtractMember to run either on the same member.
inline MemberDecoder DecoderWithInflatePaths(bool fastPaths) {
    if (fastPaths) return DecodeByMethod;
    return
        [](uint16_t method) { return method == 8 ? InflatePaths(false) : DecodeByMethod(method); };
}
