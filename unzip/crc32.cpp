// CRC-32 of ZIP (ISO-HDLC, reflected polynomial 0xEDB88320), without pre- or post-inversion:
// the caller starts the register at 0xFFFFFFFF and inverts it at the end.
//
// Three methods, chosen once by CPUID: folding by carry-less multiplication of 256-bit
// registers (VPCLMULQDQ with AVX2, where the processor and the system have them), of 128-bit
// ones (PCLMULQDQ), else "slicing by 16" with sixteen tables. The 32-bit release runs on
// processors without these instructions, so only the folding routines are compiled for them
// (target attributes), and each is called only after CPUID said yes.
#include "unzip/crc32.h"
#include "unzip/state.h"
#include <array>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define VARDELINE_CLMUL 1
#endif

namespace {

constexpr uint32_t Polynomial = 0xEDB88320u; // reflected form of 0x04C11DB7

// Table k maps a byte to the CRC of that byte followed by k zero bytes, so the sixteen
// lookups of one step combine to the register that sixteen single-byte steps give. Table 0
// is the classic table, and the bytes left over go through it one at a time.
constexpr int Slices = 16;
// Filled when the program starts rather than stored: the release does not carry 16 KiB of
// tables that take microseconds to make.
struct CrcTables {
    CrcTables();
    const std::array<uint32_t, 256>& operator[](int k) const { return Entries[k]; }

  private:
    std::array<std::array<uint32_t, 256>, Slices> Entries;
};

CrcTables::CrcTables() {
    for (uint32_t k = 0; k < 256; k++) {
        uint32_t crc = k;
        for (int bit = 0; bit < 8; bit++) crc = (crc & 1) ? (crc >> 1) ^ Polynomial : crc >> 1;
        Entries[0][k] = crc;
    }
    for (uint32_t k = 0; k < 256; k++)
        for (int t = 1; t < Slices; t++)
            Entries[t][k] = (Entries[t - 1][k] >> 8) ^ Entries[0][Entries[t - 1][k] & 0xFF];
}

const CrcTables Tables;

uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24;
}

// The four bytes of word, the first of them k bytes before the end of a 16-byte step.
uint32_t Fold(uint32_t word, int k) {
    return Tables[k][word & 0xFF] ^ Tables[k - 1][word >> 8 & 0xFF] ^
           Tables[k - 2][word >> 16 & 0xFF] ^ Tables[k - 3][word >> 24];
}

#ifdef VARDELINE_CLMUL
// Folding constants. A 128-bit block X followed by d more bits of message leaves the same
// CRC as X * x^d mod P in its place, and the product can be folded into the block that
// lies d bits later. With bits reflected (the first byte's low bit is the highest power),
// a 64-bit half is multiplied by x^(d+32) mod P (the half that comes first) or x^(d-32) mod
// P (the second half), each reflected in 32 bits and shifted up by one, because the
// reflected product of two 64-bit values comes out one bit low. d = 512 folds four lanes of
// 16 bytes at once, d = 1024 four lanes of 32 bytes; d = 128 folds one block into the next.
constexpr uint64_t PowerModP(int n) { // x^n mod P, P = x^32 + 0x04C11DB7, plain bit order
    uint64_t r = 1;
    for (int i = 0; i < n; i++) {
        r <<= 1;
        if (r >> 32 & 1) r ^= 0x104C11DB7ull;
    }
    return r;
}
constexpr uint64_t FoldConstant(int n) {
    const uint64_t power = PowerModP(n);
    uint64_t reflected = 0;
    for (int bit = 0; bit < 32; bit++) reflected |= (power >> bit & 1) << (31 - bit);
    return reflected << 1;
}
static_assert(FoldConstant(128 + 32) == 0x1751997D0ull && FoldConstant(128 - 32) == 0xCCAA009Eull,
              "the published constants for folding by 128 bits");

__attribute__((target("pclmul,sse2"))) __m128i FoldBlock(__m128i x, __m128i constants) {
    return _mm_xor_si128(_mm_clmulepi64_si128(x, constants, 0x00),
                         _mm_clmulepi64_si128(x, constants, 0x11));
}

__attribute__((target("pclmul,sse2"))) __m128i Load128(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The last steps of both folding routines: the blocks in message order are folded into one,
// then each 16 bytes left; what remains stands for 16 message bytes read from a zero register,
// and goes through the tables with the last bytes.
__attribute__((target("pclmul,sse2"))) uint32_t FoldToEnd(const __m128i* blocks, int count,
                                                          const uint8_t* data, uint32_t n) {
    const __m128i by128 =
        _mm_set_epi64x(int64_t(FoldConstant(128 - 32)), int64_t(FoldConstant(128 + 32)));
    __m128i x = blocks[0];
    for (int i = 1; i < count; i++) x = _mm_xor_si128(FoldBlock(x, by128), blocks[i]);
    for (; n >= 16; n -= 16, data += 16) x = _mm_xor_si128(FoldBlock(x, by128), Load128(data));
    alignas(16) uint8_t block[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(block), x);
    return CrcByTables(CrcByTables(0, block, 16), data, n);
}

// Always inlined: out of line, Windows would pass 256-bit values through the stack, which
// it aligns to 16 bytes only.
[[gnu::always_inline]] inline __attribute__((target("avx2,vpclmulqdq,pclmul"))) __m256i
Load256(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Folds both blocks of x forward and adds the two blocks that lie there.
[[gnu::always_inline]] inline __attribute__((target("avx2,vpclmulqdq,pclmul"))) __m256i
FoldWide(__m256i x, __m256i constants, __m256i next) {
    return _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(x, constants, 0x00),
                                             _mm256_clmulepi64_epi128(x, constants, 0x11)),
                            next);
}
#endif

} // namespace

uint32_t CrcByTables(uint32_t crc, const uint8_t* data, uint32_t n) {
    for (; n >= Slices; n -= Slices, data += Slices)
        crc = Fold(crc ^ Load32(data), 15) ^ Fold(Load32(data + 4), 11) ^
              Fold(Load32(data + 8), 7) ^ Fold(Load32(data + 12), 3);
    for (; n > 0; n--, data++) crc = Tables[0][(crc ^ *data) & 0xFF] ^ (crc >> 8);
    return crc;
}

#ifdef VARDELINE_CLMUL
bool CarrylessMultiplyAvailable() {
    unsigned a, b, c, d;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_PCLMUL) && (d & bit_SSE2);
}

__attribute__((target("pclmul,sse2"))) uint32_t
CrcByCarrylessMultiply(uint32_t crc, const uint8_t* data, uint32_t n) {
    if (n < 64) return CrcByTables(crc, data, n);
    // Low half: the constant for the first 8 bytes of a block; high half: for the next 8.
    const __m128i by512 =
        _mm_set_epi64x(int64_t(FoldConstant(512 - 32)), int64_t(FoldConstant(512 + 32)));
    // The register enters as the first four bytes of the message it stands for.
    __m128i x0 = _mm_xor_si128(Load128(data), _mm_cvtsi32_si128(int32_t(crc)));
    __m128i x1 = Load128(data + 16), x2 = Load128(data + 32), x3 = Load128(data + 48);
    data += 64;
    n -= 64;
    for (; n >= 64; n -= 64, data += 64) {
        x0 = _mm_xor_si128(FoldBlock(x0, by512), Load128(data));
        x1 = _mm_xor_si128(FoldBlock(x1, by512), Load128(data + 16));
        x2 = _mm_xor_si128(FoldBlock(x2, by512), Load128(data + 32));
        x3 = _mm_xor_si128(FoldBlock(x3, by512), Load128(data + 48));
    }
    const __m128i blocks[4] = {x0, x1, x2, x3};
    return FoldToEnd(blocks, 4, data, n);
}

bool WideCarrylessMultiplyAvailable() {
    unsigned a, b, c, d;
    if (!CarrylessMultiplyAvailable() || !__get_cpuid(1, &a, &b, &c, &d)) return false;
    // The system must save the 256-bit registers (OSXSAVE, then XCR0's SSE and AVX states).
    if (!(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
    uint32_t xcr0Low, xcr0High;
    __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    if ((xcr0Low & 6) != 6) return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2) && (c & bit_VPCLMULQDQ);
}

__attribute__((target("avx2,vpclmulqdq,pclmul"))) uint32_t
CrcByWideCarrylessMultiply(uint32_t crc, const uint8_t* data, uint32_t n) {
    if (n < 256) return CrcByCarrylessMultiply(crc, data, n);
    // Each 256-bit lane holds two blocks; four lanes fold 128 bytes at once.
    const __m256i by1024 =
        _mm256_set_epi64x(int64_t(FoldConstant(1024 - 32)), int64_t(FoldConstant(1024 + 32)),
                          int64_t(FoldConstant(1024 - 32)), int64_t(FoldConstant(1024 + 32)));
    __m256i x0 =
        _mm256_xor_si256(Load256(data), _mm256_set_epi32(0, 0, 0, 0, 0, 0, 0, int32_t(crc)));
    __m256i x1 = Load256(data + 32), x2 = Load256(data + 64), x3 = Load256(data + 96);
    data += 128;
    n -= 128;
    for (; n >= 128; n -= 128, data += 128) {
        x0 = FoldWide(x0, by1024, Load256(data));
        x1 = FoldWide(x1, by1024, Load256(data + 32));
        x2 = FoldWide(x2, by1024, Load256(data + 64));
        x3 = FoldWide(x3, by1024, Load256(data + 96));
    }
    // The eight blocks, in message order, are folded into one as the narrow routine's are.
    const __m128i blocks[8] = {_mm256_castsi256_si128(x0), _mm256_extracti128_si256(x0, 1),
                               _mm256_castsi256_si128(x1), _mm256_extracti128_si256(x1, 1),
                               _mm256_castsi256_si128(x2), _mm256_extracti128_si256(x2, 1),
                               _mm256_castsi256_si128(x3), _mm256_extracti128_si256(x3, 1)};
    // The upper halves are cleared before code without VEX encoding runs, which on some
    // processors would otherwise pay for keeping them.
    _mm256_zeroupper();
    return FoldToEnd(blocks, 8, data, n);
}
#else
bool CarrylessMultiplyAvailable() {
    return false;
}

uint32_t CrcByCarrylessMultiply(uint32_t crc, const uint8_t* data, uint32_t n) {
    return CrcByTables(crc, data, n);
}

bool WideCarrylessMultiplyAvailable() {
    return false;
}

uint32_t CrcByWideCarrylessMultiply(uint32_t crc, const uint8_t* data, uint32_t n) {
    return CrcByTables(crc, data, n);
}
#endif

// Chosen once, when the program starts: a function-local static would need the runtime's
// thread-safe initialization guard, which brings the whole threads library into the release.
const auto CrcMethod = WideCarrylessMultiplyAvailable() ? CrcByWideCarrylessMultiply
                       : CarrylessMultiplyAvailable()   ? CrcByCarrylessMultiply
                                                        : CrcByTables;

void UpdateCrc(const uint8_t* data, uint32_t n) {
    Unzip.Crc = CrcMethod(Unzip.Crc, data, n);
}
