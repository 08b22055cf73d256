// The five built-in resource filters. Their single instances live in the
// registry (CFLResourceFilter.cpp); look them up with FindFilter.
#pragma once

#include "archive/CFLResourceFilter.h"

// Stored as is: both directions copy the input.
class CFLRH_None : public CFLResourceFilter {
public:
    CFLRH_None();
    void Pack(const uint8_t* input, std::unique_ptr<uint8_t[]>& output,
              uint32_t inputLength, uint32_t& outputLength) const override;
    void Unpack(const uint8_t* input, std::unique_ptr<uint8_t[]>& output,
                uint32_t inputLength, uint32_t& outputLength) const override;
};

// u32 unpacked length U, then a zlib stream. Unpacking accepts a complete
// stream (its length, at most U) and one whose compressed data is complete but
// whose Adler-32 value is missing in whole or in part, as archives store them
// (U bytes, zeros after the inflated ones). A stream holding more than U bytes
// is cut to U. A wrong check value, a data error or a stream cut inside its
// compressed data fails.
class CFLRH_Zlib : public CFLResourceFilter {
public:
    CFLRH_Zlib();
    void Pack(const uint8_t* input, std::unique_ptr<uint8_t[]>& output,
              uint32_t inputLength, uint32_t& outputLength) const override;
    void Unpack(const uint8_t* input, std::unique_ptr<uint8_t[]>& output,
                uint32_t inputLength, uint32_t& outputLength) const override;
};

// Delta coding over little-endian units of 1, 2 or 4 bytes, modulo the unit
// width; bytes after the last whole unit are copied unchanged.
template <typename Unit>
class CFLRH_Delta : public CFLResourceFilter {
public:
    CFLRH_Delta(uint32_t id, const char* name, const char* description);
    void Pack(const uint8_t* input, std::unique_ptr<uint8_t[]>& output,
              uint32_t inputLength, uint32_t& outputLength) const override;
    void Unpack(const uint8_t* input, std::unique_ptr<uint8_t[]>& output,
                uint32_t inputLength, uint32_t& outputLength) const override;
};

class CFLRH_Delta8 : public CFLRH_Delta<uint8_t> {
public:
    CFLRH_Delta8();
};

class CFLRH_Delta16 : public CFLRH_Delta<uint16_t> {
public:
    CFLRH_Delta16();
};

class CFLRH_Delta32 : public CFLRH_Delta<uint32_t> {
public:
    CFLRH_Delta32();
};
