// Prefix codes for the tests' encoders: code lengths limited to a maximum, with every symbol
// given a code, and the canonical codes of a set of lengths (shorter codes first, then by
// symbol), as a decoder built from the lengths alone expects them.
#pragma once
#include <cstdint>
#include <vector>

// Huffman code lengths for the frequencies, each from 1 to maxLength; every symbol gets a
// code (absent ones are counted once), so the code is complete whenever there are two or
// more symbols.
std::vector<uint8_t> LimitedCodeLengths(std::vector<uint64_t> frequencies, unsigned maxLength);

// The canonical code of each symbol, most significant bit first.
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths);
