// The script machine: a two-register stack machine over 32-bit cells that
// runs the code of a loaded program image.
//
// How to use: load an image into a block with the loader (ImageLoader.h),
// which prepares a ScriptMachine; bind its natives; then call Execute as
// often as wanted. The machine does not own the block. Execute allocates
// nothing; every data access and every jump is checked, so a hostile image
// can stop with an error code but cannot reach outside its own memory.
//
// Natives: a NativeFunction gets the machine and the parameter cells:
// params[0] is the byte count of the arguments, params[1..count/4] the
// arguments. A native reads and writes script memory through DataCell (or
// DataBytes), which refuse addresses outside the data memory, and reports a
// failure by setting nativeError to a nonzero MachineError.
#pragma once

#include "script/runtime/MachineError.h"
#include "script/runtime/ProgramImage.h"

#include <cstdint>
#include <vector>

namespace script {

struct ScriptMachine;

using NativeFunction = cell (*)(ScriptMachine* machine, const cell* params);

// A row of a host's native table; a row with a null name ends the table.
struct NativeEntry {
    const char* name;
    NativeFunction function;
};

// One cell of prepared code: an opcode becomes its handler, a code address
// the slot it names, any other operand stays a value.
union CodeSlot {
    const void* handler;
    cell value;
    const CodeSlot* target;
};

// Entries of Execute besides the public indexes 0 and up.
constexpr int ENTRY_MAIN = -1;
constexpr int ENTRY_CONTINUE = -2;

struct ScriptMachine {
    // The state of the machine between executions. Registers are data
    // addresses (bytes from the start of the data section) except cip, a code
    // address.
    uint8_t* image = nullptr; // the loaded block; not owned
    cell cip = 0;             // saved on native calls and halt; resume point
    cell frm = 0;
    cell hea = 0;             // starting HEAP of the next execution
    cell hlw = 0;             // HEAPLOW: end of the initialised data
    cell stk = 0;             // starting STACK of the next execution
    cell stp = 0;             // STACKTOP: the reserved zero cell
    bool prepared = false;
    cell nativeError = 0;     // cleared before every native call
    cell pri = 0, alt = 0;    // saved on halt
    cell resetStk = 0, resetHea = 0; // entry STACK and HEAP of a sleeping run

    // Kept beside the image, because addresses do not fit in 32-bit cells.
    bool sleeping = false;             // halted with 12 and not yet continued
    uint64_t stepLimit = 0;            // instructions per Execute; 0: unlimited
    // With a step limit: the steps the run may still take. A native may lower
    // it during its call to charge work of its own against the limit; after a
    // run it holds what was left (0 once the limit was reached).
    uint64_t stepsLeft = 0;
    void* user = nullptr;              // for the host's natives
    uint8_t* data = nullptr;           // start of the data section in the block
    ucell codeSize = 0;                // bytes of code
    std::vector<CodeSlot> code;        // one slot per code cell, plus an end slot
    std::vector<uint8_t> opcodeAt;     // the opcode of each cell that starts an instruction, else 0
    std::vector<NativeFunction> natives; // one per native slot; null while unbound

    // Back to the state of a fresh record (all zero), freeing what it holds.
    void Reset() { *this = ScriptMachine{}; }

    // The cell at data address `address`, or null when it is not a whole,
    // aligned cell within the data memory (data, heap, stack).
    cell* DataCell(cell address) const;
    // `count` bytes at data address `address`, or null when they do not fit.
    uint8_t* DataBytes(cell address, ucell count) const;
};

// Runs the machine. `entry` is a public index (0 and up), ENTRY_MAIN or
// ENTRY_CONTINUE (resume after "halt 12"); `argc` argument cells are passed to
// the function (none on a continue). On a normal end `result` (when not null)
// receives PRI and the result is 0; otherwise a MachineError or the value
// given to "halt". STACK and HEAP are back at their entry values afterwards,
// except after a sleep.
int Execute(ScriptMachine& machine, cell* result, int entry, int argc, const cell* args);

namespace detail {
// The handler address of each opcode, as the loader writes them into prepared
// code; index 0 stops with ERR_INVINSTR and also ends the code.
const void* const* MachineHandlers();
} // namespace detail

} // namespace script
