/*
 * Delta filters for little-endian units of 8, 16 or 32 bits: packing stores each unit as its
 * difference from the one before, and unpacking restores the units with a running sum. Pack and
 * Unpack both hand over to Code, whose pack flag picks the direction, so the two share the same
 * buffer handling. The length never changes, and all arithmetic wraps at the unit's width, which
 * makes the two directions exact inverses.
 */
#include "archive/CFLFilters.h"
#include "archive/CFLFormat.h"

#include <cstring>
#include <new>

namespace {

template <typename Unit>
Unit LoadUnit(const uint8_t* p)
{
    // Lowest byte first, so 34 12 reads as 0x1234 whatever the host's byte order, and p needs no
    // alignment.
    Unit v = 0;
    for (size_t i = 0; i < sizeof(Unit); ++i)
        v = Unit(v | Unit(p[i]) << (8 * i));
    return v;
}

template <typename Unit>
void StoreUnit(uint8_t* p, Unit v)
{
    for (size_t i = 0; i < sizeof(Unit); ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Runs the delta (pack) or running sum (unpack) over the whole units and
// copies the bytes after the last one.
template <typename Unit, bool pack>
void Code(const uint8_t* input, std::unique_ptr<uint8_t[]>& output, uint32_t inputLength,
          uint32_t& outputLength)
{
    output.reset(new (std::nothrow) uint8_t[inputLength]);
    outputLength = 0;
    if (!output)
        return;
    uint8_t* out = output.get();
    const uint32_t units = inputLength / sizeof(Unit);
    // The first unit is coded against 0 and so stays as it is. With 8-bit units 5, 7, 4 pack to 5,
    // 2, 0xFD; unpacking gives 5, 7, and 7 + 0xFD = 0x104, cut to 4.
    Unit previous = 0;
    for (uint32_t k = 0; k < units; ++k) {
        const Unit in = LoadUnit<Unit>(input + k * sizeof(Unit));
        if (pack) {
            StoreUnit<Unit>(out + k * sizeof(Unit), Unit(in - previous));
            previous = in;
        } else {
            previous = Unit(in + previous);
            StoreUnit<Unit>(out + k * sizeof(Unit), previous);
        }
    }
    // Seven bytes of 32-bit units make one unit, and the last three bytes pass through unchanged.
    const uint32_t tail = units * sizeof(Unit);
    if (inputLength > tail)
        std::memcpy(out + tail, input + tail, inputLength - tail);
    outputLength = inputLength;
}

} // namespace

template <typename Unit>
CFLRH_Delta<Unit>::CFLRH_Delta(uint32_t id, const char* name, const char* description)
    : CFLResourceFilter(id, name, description)
{
}

template <typename Unit>
void CFLRH_Delta<Unit>::Pack(const uint8_t* input, std::unique_ptr<uint8_t[]>& output,
                             uint32_t inputLength, uint32_t& outputLength) const
{
    Code<Unit, true>(input, output, inputLength, outputLength);
}

template <typename Unit>
void CFLRH_Delta<Unit>::Unpack(const uint8_t* input, std::unique_ptr<uint8_t[]>& output,
                               uint32_t inputLength, uint32_t& outputLength) const
{
    Code<Unit, false>(input, output, inputLength, outputLength);
}

// The member templates are defined only in this source file, so these instantiations supply the
// code that other files link to.
template class CFLRH_Delta<uint8_t>;
template class CFLRH_Delta<uint16_t>;
template class CFLRH_Delta<uint32_t>;

CFLRH_Delta8::CFLRH_Delta8() : CFLRH_Delta(CFL_FILTER_DELTA8, "Delta8", "8-bit delta encoding") {}
CFLRH_Delta16::CFLRH_Delta16() : CFLRH_Delta(CFL_FILTER_DELTA16, "Delta16", "16-bit delta encoding") {}
CFLRH_Delta32::CFLRH_Delta32() : CFLRH_Delta(CFL_FILTER_DELTA32, "Delta32", "32-bit delta encoding") {}
