/*
 * Expands pair-table codes into text with a small fixed stack instead of recursion.
 */
#include "script/compiler/PackedText.h"

namespace script::compiler {

size_t UnpackText(const uint8_t* packed, const std::array<uint8_t, 2>* pairs, char* out, size_t capacity)
{
    uint8_t pending[PACKED_STACK_DEPTH];
    size_t length = 0;
    for (; *packed; ++packed) {
        int top = 0;
        pending[top++] = *packed;
        while (top > 0) {
            const uint8_t code = pending[--top];
            if (code < 128) {
                // Characters that do not fit are still counted, so capacity 0 just measures the
                // text.
                if (length + 1 < capacity)
                    out[length] = char(code);
                ++length;
            } else {
                // the right half waits below the left one
                pending[top++] = pairs[code - 128][1];
                pending[top++] = pairs[code - 128][0];
            }
        }
    }
    // A cut text ends in the last cell: "hello" with capacity 4 leaves "hel".
    if (capacity > 0)
        out[length + 1 < capacity ? length : capacity - 1] = '\0';
    return length + 1;
}

} // namespace script::compiler
