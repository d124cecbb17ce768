// Arbitrary reduced members, methods 2 to 5 by the variant bits: see member.h.
#include "fuzz/member.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExtractFuzzedMember("unreduce", uint16_t(2 + MemberVariant(data, size)), data, size);
    return 0;
}
