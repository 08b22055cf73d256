/*
 * The pass-through filter: Pack and Unpack both return a fresh copy of the input through the same
 * helper, so the caller owns a separate buffer even though no byte changes.
 */
#include "archive/CFLFilters.h"
#include "archive/CFLFormat.h"

#include <cstring>
#include <new>

namespace {

void Copy(const uint8_t* input, std::unique_ptr<uint8_t[]>& output, uint32_t inputLength,
          uint32_t& outputLength)
{
    output.reset(new (std::nothrow) uint8_t[inputLength]);
    outputLength = output ? inputLength : 0;
    // An empty input still gives a non-null buffer, since a zero-length new succeeds; only the
    // copy is skipped.
    if (output && inputLength)
        std::memcpy(output.get(), input, inputLength);
}

} // namespace

CFLRH_None::CFLRH_None() : CFLResourceFilter(CFL_FILTER_NONE, "None", "No compression") {}

void CFLRH_None::Pack(const uint8_t* input, std::unique_ptr<uint8_t[]>& output,
                      uint32_t inputLength, uint32_t& outputLength) const
{
    Copy(input, output, inputLength, outputLength);
}

void CFLRH_None::Unpack(const uint8_t* input, std::unique_ptr<uint8_t[]>& output,
                        uint32_t inputLength, uint32_t& outputLength) const
{
    Copy(input, output, inputLength, outputLength);
}
