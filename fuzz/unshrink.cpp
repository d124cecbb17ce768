// Arbitrary shrunk members (method 1): see member.h for the input's layout.
#include "fuzz/member.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExtractFuzzedMember("unshrink", 1, data, size);
    return 0;
}
