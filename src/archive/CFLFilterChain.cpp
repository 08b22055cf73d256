/*
 * Turns a filter code into up to three filter runs over one buffer. UnpackBlock and PackBlock take
 * a code through a Chain in opposite stage orders, each stage reading the previous one's output,
 * and give up at the first stage that fails.
 */
#include "archive/CFLFilterChain.h"

#include "archive/CFLFormat.h"
#include "archive/CFLResourceFilter.h"

namespace {

// The main stage's filter: the 16-bit id, else the 8-bit one.
const CFLResourceFilter* MainFilter(uint32_t code)
{
    if (const CFLResourceFilter* f = FindFilter(code & CFL_STAGE2_MASK))
        return f;
    return FindFilter(code & CFL_STAGE2_SHORT_MASK);
}

// Carries one buffer through the stages: `data` points at the caller's bytes
// until the first stage produces a buffer of our own.
class Chain {
public:
    Chain(const uint8_t* data, uint32_t length) : data_(data), length_(length) {}

    bool Run(const CFLResourceFilter* filter, bool pack)
    {
        if (!filter)
            return false;
        // The new output gets its own pointer because the filter still reads data_, which may lie
        // in owned_, while it works.
        std::unique_ptr<uint8_t[]> output;
        uint32_t outputLength = 0;
        if (pack)
            filter->Pack(data_, output, length_, outputLength);
        else
            filter->Unpack(data_, output, length_, outputLength);
        owned_ = std::move(output); // frees the previous stage's buffer
        data_ = owned_.get();
        length_ = outputLength;
        // Filters return nothing, so a null output is the sign of failure; an empty result has to
        // be a non-null buffer.
        return owned_ != nullptr;
    }

    std::unique_ptr<uint8_t[]> Take(uint32_t& length)
    {
        length = owned_ ? length_ : 0;
        return std::move(owned_);
    }

private:
    const uint8_t* data_;
    uint32_t length_;
    std::unique_ptr<uint8_t[]> owned_;
};

} // namespace

std::unique_ptr<uint8_t[]> UnpackBlock(const uint8_t* payload, uint32_t length, uint32_t code,
                                       uint32_t* unpackedLength)
{
    if (unpackedLength)
        *unpackedLength = 0;
    Chain chain(payload, length);
    if (code & CFL_STAGE1_MASK)
        if (!chain.Run(FindFilter(code & CFL_STAGE1_MASK), false))
            return nullptr;
    // Runs without a test for 0, since 0 is CFL_FILTER_NONE here and not an absent stage. A
    // successful result is therefore always a filter's output buffer.
    if (!chain.Run(MainFilter(code), false))
        return nullptr;
    // Stage ids are masked, not shifted, so they keep their place in the code: 0x20001 gives 1 for
    // the main stage and 0x20000, CFL_FILTER_DELTA16, for stage 3.
    if (code & CFL_STAGE3_MASK)
        if (!chain.Run(FindFilter(code & CFL_STAGE3_MASK), false))
            return nullptr;
    uint32_t resultLength = 0;
    std::unique_ptr<uint8_t[]> result = chain.Take(resultLength);
    if (unpackedLength)
        *unpackedLength = resultLength;
    return result;
}

std::unique_ptr<uint8_t[]> PackBlock(const uint8_t* data, uint32_t length, uint32_t code,
                                     uint32_t& packedLength)
{
    packedLength = 0;
    Chain chain(data, length);
    if (code & CFL_STAGE3_MASK)
        if (!chain.Run(FindFilter(code & CFL_STAGE3_MASK), true))
            return nullptr;
    if (!chain.Run(MainFilter(code), true))
        return nullptr;
    if (code & CFL_STAGE1_MASK)
        if (!chain.Run(FindFilter(code & CFL_STAGE1_MASK), true))
            return nullptr;
    return chain.Take(packedLength);
}
