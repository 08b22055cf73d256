// Resource filters: the objects that pack and unpack archive payloads.
//
// Each filter registers itself under a numeric id in one process-wide list
// when it is constructed; the five built-in filters (None 0, ZLIB 1, Delta8
// 0x10000, Delta16 0x20000, Delta32 0x30000) are registered before main runs
// and nothing is ever unlinked, so lookups may run on any thread afterwards.
// Filters keep no state between calls.
//
// Pack and Unpack return a new buffer through `output` (owned by the caller)
// and its length through `outputLength`; on failure `output` is null and the
// length 0. An empty result is a non-null buffer of length 0.
#pragma once

#include <cstdint>
#include <memory>

class CFLResourceFilter {
public:
    // Links the filter at the front of the registry.
    CFLResourceFilter(uint32_t id, const char* name, const char* description);

    virtual void Pack(const uint8_t* input, std::unique_ptr<uint8_t[]>& output,
                      uint32_t inputLength, uint32_t& outputLength) const = 0;
    virtual void Unpack(const uint8_t* input, std::unique_ptr<uint8_t[]>& output,
                        uint32_t inputLength, uint32_t& outputLength) const = 0;
    // Takes one value and does nothing in every filter; it keeps the place of
    // an option hook that nothing calls.
    virtual void Reserved(uint32_t) const {}
    virtual ~CFLResourceFilter() = default;

    CFLResourceFilter(const CFLResourceFilter&) = delete;
    CFLResourceFilter& operator=(const CFLResourceFilter&) = delete;

    CFLResourceFilter* next;  // registry link
    const char* description;  // one line
    const char* name;         // short name
    uint32_t id;              // what filter codes refer to
};

// The first registered filter whose id equals `id` exactly, or null.
const CFLResourceFilter* FindFilter(uint32_t id);

// The head of the registry, newest registration first; follow `next`.
const CFLResourceFilter* FirstFilter();
