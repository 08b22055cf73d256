// Loading a program image into a block and a ScriptMachine, and the
// operations on its name tables.
//
// How to use: LoadImage copies an image (the bytes the assembler wrote) into a
// new block of memorySize bytes and initialises the machine on it; the
// caller owns the block and keeps it alive as long as the machine. Then bind
// the natives (in one or several steps), find publics and Execute.
//
// The header is checked first, in this order: magic and record size
// (ERR_FORMAT), the required machine version (ERR_VERSION), a memorySize
// above 0 and at most IMAGE_MEMORY_MAX, 8-bit characters (ERR_FORMAT); LoadImage
// allocates the block only after these pass.
//
// Initialise refuses with ERR_FORMAT any image whose header, tables or code
// do not fit together: sizes and offsets out of order or outside the block,
// names without their terminating zero, instructions cut off by the end of the
// code, jump and case targets that are not instruction starts, a switch that
// does not name a case table, a native slot beyond the natives table, and
// compact data that does not decode to exactly the code and data cells.
#pragma once

#include "script/runtime/ScriptMachine.h"

#include <cstddef>
#include <memory>

namespace script {

// Initialises a zeroed machine on `block` (blockSize bytes, holding the
// image in its first imageSize bytes; at least memorySize bytes). Expands the
// compact encoding, reserves the top cell, sets the registers and prepares
// the code. Returns 0, ERR_FORMAT, ERR_VERSION or ERR_INVINSTR.
int InitialiseMachine(ScriptMachine& machine, uint8_t* block, size_t blockSize);

// Copies the image `bytes` into a new block of its memorySize and initialises
// `machine` (reset first) on it. On success `block` owns the new block; on
// failure it is empty and the machine is reset. Returns as InitialiseMachine,
// or ERR_FORMAT when `size` is shorter than the header or its imageSize.
int LoadImage(ScriptMachine& machine, const uint8_t* bytes, size_t size,
              std::unique_ptr<uint8_t[]>& block);

int CountPublics(const ScriptMachine& machine);

// The name of public `index` in *name; ERR_INDEX when out of range.
int PublicName(const ScriptMachine& machine, int index, const char** name);

// Binary search of the sorted publics table: 0 and *index, or ERR_NOTFOUND
// and *index = 0x7FFFFFFF.
int FindPublic(const ScriptMachine& machine, const char* name, int* index);

// Binds every still unbound native slot whose name is in `table` (rows up to
// the first null name, and at most `rows` rows unless rows is -1). Returns 0
// when every slot is bound afterwards, else ERR_NOTFOUND.
int BindNatives(ScriptMachine& machine, const NativeEntry* table, int rows = -1);

// The name of native slot `index`, or null.
const char* NativeName(const ScriptMachine& machine, int index);

// The header of the loaded block (memorySize lowered by the reserved cell).
ImageHeader MachineHeader(const ScriptMachine& machine);

} // namespace script
