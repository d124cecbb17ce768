// The ways of folding bytes into the CRC-32 register (no pre- or post-inversion). All give
// the same register; UpdateCrc uses the widest carry-less multiply that the processor has.
#pragma once
#include <cstdint>

// Folds n bytes of output into UnzipState's Crc.
void UpdateCrc(const uint8_t* data, uint32_t n);

uint32_t CrcByTables(uint32_t crc, const uint8_t* data, uint32_t n);

// True when the processor has PCLMULQDQ (and SSE2), so CrcByCarrylessMultiply may run.
bool CarrylessMultiplyAvailable();
// Only where CarrylessMultiplyAvailable() is true.
uint32_t CrcByCarrylessMultiply(uint32_t crc, const uint8_t* data, uint32_t n);

// True when the processor has VPCLMULQDQ and AVX2 and the system saves the 256-bit registers,
// so CrcByWideCarrylessMultiply may run (it folds 128 bytes a step).
bool WideCarrylessMultiplyAvailable();
// Only where WideCarrylessMultiplyAvailable() is true.
uint32_t CrcByWideCarrylessMultiply(uint32_t crc, const uint8_t* data, uint32_t n);
