/*
 * Maps a result code to a fixed English phrase through one switch. The phrases are string
 * literals, so a caller may keep the pointer and must not free it.
 */
#include "script/runtime/MachineError.h"

namespace script {

const char* MachineErrorText(int code)
{
    switch (code) {
    case ERR_NONE: return "no error";
    case ERR_EXIT: return "forced exit";
    case ERR_ASSERT: return "assertion failed";
    case ERR_STACKERR: return "stack and heap collide";
    case ERR_BOUNDS: return "index out of bounds";
    case ERR_MEMACCESS: return "invalid memory access";
    case ERR_INVINSTR: return "invalid instruction";
    case ERR_STACKLOW: return "stack underflow";
    case ERR_HEAPLOW: return "heap underflow";
    case ERR_DIVIDE: return "division by zero";
    case ERR_SLEEP: return "sleeping";
    case ERR_FORMAT: return "invalid image format";
    case ERR_VERSION: return "unsupported image version";
    case ERR_NOTFOUND: return "name not found";
    case ERR_INDEX: return "invalid public index or entry";
    case ERR_INIT: return "machine not prepared";
    case ERR_STEPLIMIT: return "step limit reached";
    // Also reached by values that a script's halt or a native made up, so the result is never
    // null.
    default: return "script error";
    }
}

} // namespace script
