// What a test hands to ExtractMember to run Inflate's exact loops or its fast ones on the
// same member.
#pragma once
#include "unzip/decoders.h"
#include "unzip/unzip.h"

// The decoder that ExtractMember runs (DecodeByMethod), with Inflate's fast paths on or off.
inline MemberDecoder DecoderWithInflatePaths(bool fastPaths) {
    if (fastPaths) return DecodeByMethod;
    return
        [](uint16_t method) { return method == 8 ? InflatePaths(false) : DecodeByMethod(method); };
}
