// Result codes of the script machine and its loader.
//
// Execution returns one of these, or any other nonzero value a script passed
// to "halt" or a native put in the machine's native error.
#pragma once

namespace script {

enum MachineError : int {
    ERR_NONE = 0,
    ERR_EXIT = 1,              // the script executed "exit" (halt 1)
    ERR_ASSERT = 2,            // an assertion failed (halt 2)
    ERR_STACKERR = 3,          // stack and heap collide
    ERR_BOUNDS = 4,            // index out of bounds ("bounds")
    ERR_MEMACCESS = 5,         // data access outside the data, heap or stack
    ERR_INVINSTR = 6,          // invalid instruction, or a jump to no instruction
    ERR_STACKLOW = 7,          // stack underflow
    ERR_HEAPLOW = 8,           // heap underflow
    ERR_DIVIDE = 11,           // division by zero
    ERR_SLEEP = 12,            // the script sleeps (halt 12) and may be continued
    ERR_FORMAT = 17,           // invalid image
    ERR_VERSION = 18,          // unsupported image version
    ERR_NOTFOUND = 19,         // name not found; native not bound
    ERR_INDEX = 20,            // invalid public index, no "main", nothing to continue
    ERR_INIT = 22,             // the machine was not prepared
    ERR_STEPLIMIT = 27,        // the host's step limit was reached (only with a limit set)
};

// A short English description of a result code, for tools and messages.
const char* MachineErrorText(int code);

} // namespace script
