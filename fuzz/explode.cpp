// Arbitrary imploded members (method 6); the variant comes from the flags' bits 1 and 2:
// see member.h.
#include "fuzz/member.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExtractFuzzedMember("explode", 6, data, size);
    return 0;
}
