#include "archive/CFLNameHash.h"

uint32_t CFLNameHash(std::string_view name)
{
    uint32_t h = 0;
    for (unsigned char c : name) {
        // Arithmetic shift of the signed value, written without relying on
        // the compiler's choice for negative numbers.
        const uint32_t shifted = (h >> 11) | ((h & 0x80000000u) ? 0xFFE00000u : 0u);
        h = c ^ ((h << 21) + shifted);
    }
    return h;
}
