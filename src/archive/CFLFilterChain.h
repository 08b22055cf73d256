// Filter codes: up to three filters applied to one stored payload.
//
// A code holds three stage ids: bits 24-31 (stage 1, 0 = none), bits 0-15 or,
// when no filter has that id, bits 0-7 (stage 2, always present, 0 = None),
// and bits 16-23 (stage 3, 0 = none). Unpacking runs stage 1, 2, 3; packing
// runs them in the reverse order. Examples: 1 = zlib, 0 = stored as is,
// 0x20001 = zlib then 16-bit delta, 0x10000 = stored then 8-bit delta.
#pragma once

#include <cstdint>
#include <memory>

// Unpacks `length` payload bytes through the stages of `code` into a new
// buffer, or returns null when a stage has no filter or fails. The payload
// stays owned by the caller. When `unpackedLength` is given it receives the
// length of the result (0 on failure).
std::unique_ptr<uint8_t[]> UnpackBlock(const uint8_t* payload, uint32_t length, uint32_t code,
                                       uint32_t* unpackedLength = nullptr);

// The writer's side: packs `length` bytes through the stages of `code` (stage
// 3 first) into a new payload, or returns null when a stage has no filter or
// fails. `packedLength` receives the payload length (0 on failure).
std::unique_ptr<uint8_t[]> PackBlock(const uint8_t* data, uint32_t length, uint32_t code,
                                     uint32_t& packedLength);
