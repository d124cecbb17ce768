// A bit writer for the tests' encoders and crafted streams: bits go out least significant
// first, as the engine's bit reader takes them; the last byte is padded with zero bits.
#pragma once
#include <cstdint>
#include <string>

class BitWriter {
  public:
    // Appends the low count bits of value (count 0 to 32), lowest first.
    void Put(uint32_t value, unsigned count) {
        if (count < 32) value &= (1u << count) - 1;
        Pending |= uint64_t(value) << PendingBits;
        PendingBits += count;
        for (; PendingBits >= 8; PendingBits -= 8, Pending >>= 8) Bytes.push_back(char(Pending));
    }
    // Appends a prefix code whose first bit is its most significant one.
    void PutCode(uint32_t code, unsigned length) {
        uint32_t reversed = 0;
        for (unsigned i = 0; i < length; i++) reversed |= ((code >> i) & 1) << (length - 1 - i);
        Put(reversed, length);
    }
    uint64_t BitLength() const { return Bytes.size() * 8 + PendingBits; }
    std::string Data() const { return PendingBits ? Bytes + char(Pending) : Bytes; }

  private:
    std::string Bytes;    // whole bytes written
    uint64_t Pending = 0; // bits of the byte not yet whole, below 8 of them
    unsigned PendingBits = 0;
};
