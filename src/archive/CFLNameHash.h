// The 32-bit hash the archive index compares before a name.
#pragma once

#include <cstdint>
#include <string_view>

// h = 0; for each byte c (unsigned): h = c XOR ((h << 21) + (h >> 11)), the
// right shift arithmetic on h read as signed, everything modulo 2^32.
// "a" -> 0x61, "abc" -> 0x0C418463, "data/white.tga" -> 0x98956F6F.
uint32_t CFLNameHash(std::string_view name);
