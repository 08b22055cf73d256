// Validating, expanding and preparing program images.
#include "script/runtime/ImageLoader.h"

#include "script/runtime/Opcodes.h"

#include <cstring>
#include <new>

namespace script {

namespace {

// Works on a copy, so the block needs no alignment and changes to the result do not reach the
// block. Callers make sure beforehand that a whole header is there.
ImageHeader ReadHeader(const uint8_t* block)
{
    ImageHeader header;
    std::memcpy(&header, block, sizeof header);
    return header;
}

// Copies the four bytes instead of casting the pointer, so `at` may have any alignment.
cell ReadCell(const uint8_t* at)
{
    cell value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The header checks that come before anything else, in their order: magic
// and record size, the machine version, a memory size above 0 and within
// IMAGE_MEMORY_MAX, 8-bit characters.
int CheckHeader(const ImageHeader& h)
{
    if (h.magic != IMAGE_MAGIC || h.recordSize != IMAGE_RECORD_SIZE)
        return ERR_FORMAT;
    if (h.machineVersion < IMAGE_MACHINE_VERSION)
        return ERR_VERSION;
    if (h.memorySize == 0 || h.memorySize > IMAGE_MEMORY_MAX || (h.flags & IMAGE_FLAG_CHAR16))
        return ERR_FORMAT;
    return ERR_NONE;
}

// A view into the block, not a copy: it lives as long as the block does. The offset of an empty
// table is not checked by TableFits, so look at the count before reading a record.
const NameRecord* Table(const ScriptMachine& machine, uint32_t offset)
{
    return reinterpret_cast<const NameRecord*>(machine.image + offset);
}

// A table of `count` records at `offset` must lie between the header and the
// code, and each name must end within its record.
bool TableFits(const uint8_t* block, uint32_t offset, uint32_t count, uint32_t codeOffset)
{
    if (count == 0)
        return true;
    // Computed in 64 bits, because a huge count could wrap a 32-bit sum round to a small end that
    // seems to fit.
    const uint64_t end = uint64_t(offset) + uint64_t(count) * IMAGE_RECORD_SIZE;
    if (offset < IMAGE_HEADER_SIZE || end > codeOffset)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        // The name follows the 4-byte value of the record. Finding its zero here is what lets
        // FindPublic and BindNatives use strcmp on it.
        const uint8_t* name = block + offset + i * IMAGE_RECORD_SIZE + 4;
        if (!std::memchr(name, 0, IMAGE_NAME_MAX + 1))
            return false;
    }
    return true;
}

// Number of operand cells that follow the opcode at cell `at`, or -1 when
// they do not fit in the `cellCount` cells of the code.
int64_t OperandCells(const uint8_t* code, uint32_t at, uint32_t cellCount, OperandKind kind)
{
    // Needs at < cellCount; otherwise the unsigned subtraction wraps. The size and pair cells
    // below are read only once `left` shows that they exist.
    const uint32_t left = cellCount - at - 1;
    int64_t count = 0;
    switch (kind) {
    case OperandKind::None: count = 0; break;
    case OperandKind::Value:
    case OperandKind::Code:
    case OperandKind::Call: count = 1; break;
    case OperandKind::TwoValues: count = 2; break;
    case OperandKind::Record: {
        if (left < 1)
            return -1;
        const cell size = ReadCell(code + 4 * (at + 1));
        if (size < 0 || size % 4 != 0)
            return -1;
        // The size cell itself plus its bytes in cells: a size of 8 gives 1 + 2 = 3 operands.
        count = 1 + size / 4;
        break;
    }
    case OperandKind::CaseTable: {
        if (left < 1)
            return -1;
        const cell pairs = ReadCell(code + 4 * (at + 1));
        if (pairs < 0)
            return -1;
        // Count cell, default address, then two cells per pair: 3 pairs give 2 + 6 = 8 operands.
        // The 64-bit product keeps a huge pair count from overflowing before the test against
        // `left`.
        count = 2 + 2 * int64_t(pairs);
        break;
    }
    }
    return count <= left ? count : -1;
}

// Prepares the code: walks it instruction by instruction, records where
// instructions start, turns opcodes into handlers and code addresses into
// slots, and checks every static jump target.
int PrepareCode(ScriptMachine& machine, const uint8_t* code, uint32_t codeSize, uint32_t nativeCount)
{
    const uint32_t cellCount = codeSize / 4;
    // An entry of 0 marks a cell that is not the start of an instruction; the first pass fills in
    // the others. The one extra code slot receives a handler of its own at the end.
    machine.opcodeAt.assign(cellCount + 1, 0);
    machine.code.assign(cellCount + 1, CodeSlot{ nullptr });

    // The first pass only marks instruction starts. It has to finish before any target is
    // resolved, since a jump may lead forward to code not yet walked.
    for (uint32_t at = 0; at < cellCount;) {
        const cell op = ReadCell(code + 4 * at);
        if (op < 1 || op > OPCODE_COUNT)
            return ERR_INVINSTR;
        const int64_t operands = OperandCells(code, at, cellCount, OPCODE_INFO[op].kind);
        if (operands < 0)
            return ERR_FORMAT;
        machine.opcodeAt[at] = uint8_t(op);
        at += uint32_t(operands) + 1;
    }

    const void* const* handlers = detail::MachineHandlers();
    CodeSlot* slots = machine.code.data();
    // A code address names a slot when it is the start of an instruction. A
    // jump that lands on debug records (which do nothing) goes straight to
    // the instruction after them, so loops do not step over a line record
    // on every round.
    auto target = [&](cell address, const CodeSlot** slot, bool pastRecords) {
        // The range tests come before the lookup in opcodeAt, so a negative or oversized address
        // never becomes an index.
        if (address < 0 || ucell(address) >= codeSize || address % 4 != 0 || !machine.opcodeAt[address / 4])
            return false;
        uint32_t at = uint32_t(address) / 4;
        // Records at the very end of the code take `at` to cellCount, which is still a valid slot:
        // the extra one behind the code.
        while (pastRecords && at < cellCount) {
            const int op = machine.opcodeAt[at];
            if (op != OP_LINE && op != OP_SRANGE && op != OP_FILE && op != OP_SYMBOL)
                break;
            at += uint32_t(OperandCells(code, at, cellCount, OPCODE_INFO[op].kind)) + 1;
        }
        *slot = slots + at;
        return true;
    };

    // The second pass repeats the same walk. OperandCells cannot return -1 here, as the first pass
    // has accepted each of these instructions.
    for (uint32_t at = 0; at < cellCount;) {
        const int op = machine.opcodeAt[at];
        const OperandKind kind = OPCODE_INFO[op].kind;
        const int64_t operands = OperandCells(code, at, cellCount, kind);
        // Operands are first copied as plain values; the cases below then overwrite those that
        // hold code addresses with slot pointers.
        slots[at].handler = handlers[op];
        for (int64_t i = 1; i <= operands; ++i)
            slots[at + i].value = ReadCell(code + 4 * (at + i));

        switch (kind) {
        case OperandKind::Code:
        case OperandKind::Call:
            // The address is passed by value, so `target` can write its result into the slot the
            // address came from. A switch does not skip debug records: its address must name the
            // case table itself, which the next test checks.
            if (!target(slots[at + 1].value, &slots[at + 1].target, op != OP_SWITCH))
                return ERR_FORMAT;
            if (op == OP_SWITCH && machine.opcodeAt[slots[at + 1].target - slots] != OP_CASETBL)
                return ERR_FORMAT;
            break;
        case OperandKind::CaseTable: {
            // slot 1: count, slot 2: default, then (value, address) pairs
            if (!target(slots[at + 2].value, &slots[at + 2].target, true))
                return ERR_FORMAT;
            // Slot 3 is the first case value and slot 4 its address. With 2 pairs there are 6
            // operands, and the addresses are in slots 4 and 6.
            for (int64_t i = 4; i <= operands; i += 2)
                if (!target(slots[at + i].value, &slots[at + i].target, true))
                    return ERR_FORMAT;
            break;
        }
        case OperandKind::Record:
            // the size operand becomes the next instruction
            slots[at + 1].target = slots + at + 1 + operands;
            break;
        default:
            break;
        }
        // The operand of jrel is a distance, so its kind is Value and the switch above leaves it
        // alone. It counts from the instruction after: at cell 5 the next address is 28, and a
        // value of 12 leads to address 40, cell 10. The 64-bit sum cannot overflow before the
        // range test.
        if (op == OP_JREL) {
            const int64_t next = int64_t(at + 2) * 4;
            const int64_t to = next + slots[at + 1].value;
            if (to < 0 || to > INT32_MAX || !target(cell(to), &slots[at + 1].target, true))
                return ERR_FORMAT;
        }
        // The unsigned cast turns a negative slot into a huge one, so one comparison refuses both.
        // The slot of sysreq.pri is known only at run time and is not checked here.
        if (op == OP_SYSREQ_C && ucell(slots[at + 1].value) >= nativeCount)
            return ERR_FORMAT;
        at += uint32_t(operands) + 1;
    }
    slots[cellCount].handler = handlers[0]; // running off the end of the code
    machine.codeSize = codeSize;
    return ERR_NONE;
}

} // namespace

// Checks the layout first, then changes the block in place, and prepares the code last. Expansion
// and the lowered memorySize stay in the block, so each call needs a fresh image. After a late
// failure the machine still points into the block, but `prepared` is false.
int InitialiseMachine(ScriptMachine& machine, uint8_t* block, size_t blockSize)
{
    machine.prepared = false; // until this load has succeeded
    if (!block || blockSize < IMAGE_HEADER_SIZE)
        return ERR_FORMAT;
    ImageHeader h = ReadHeader(block);
    if (const int refused = CheckHeader(h); refused != ERR_NONE)
        return refused;

    // Everything must fit in the block and follow in order:
    // header, tables <= code <= data <= heap <= top cell < memorySize.
    if (h.memorySize > blockSize || h.imageSize > h.memorySize || h.imageSize < h.codeOffset)
        return ERR_FORMAT;
    // The 4 bytes after heapOffset leave room for the top cell reserved below. The sum is 64-bit
    // so that an offset near the 32-bit limit cannot wrap and pass.
    if (h.codeOffset < IMAGE_HEADER_SIZE || h.codeOffset > h.dataOffset || h.dataOffset > h.heapOffset
        || uint64_t(h.heapOffset) + 4 > h.memorySize)
        return ERR_FORMAT;
    if (h.codeOffset % 4 || h.dataOffset % 4 || h.heapOffset % 4 || h.memorySize % 4)
        return ERR_FORMAT;
    // A plain image must contain all of its code and data. A compact one may be shorter, and
    // ExpandCompactCells checks its length instead.
    if (!(h.flags & IMAGE_FLAG_COMPACT) && h.imageSize < h.heapOffset)
        return ERR_FORMAT;
    if (!TableFits(block, h.publicsOffset, h.publicCount, h.codeOffset)
        || !TableFits(block, h.nativesOffset, h.nativeCount, h.codeOffset)
        || !TableFits(block, h.librariesOffset, h.libraryCount, h.codeOffset)
        || !TableFits(block, h.pubvarsOffset, h.pubvarCount, h.codeOffset)
        || !TableFits(block, h.tagsOffset, h.tagCount, h.codeOffset))
        return ERR_FORMAT;

    if (h.flags & IMAGE_FLAG_COMPACT) {
        // Fills codeOffset up to heapOffset, which the checks above keep inside the block. Offsets
        // 200 and 1000 ask for 200 cells. It must run before PrepareCode, which reads plain 4-byte
        // cells.
        if (!ExpandCompactCells(block + h.codeOffset, h.imageSize - h.codeOffset,
                                (h.heapOffset - h.codeOffset) / 4))
            return ERR_FORMAT;
    }

    // Reserve the top cell: STACKTOP points at it and it holds 0.
    h.memorySize -= 4;
    // Written back because later calls read the header from the block again.
    std::memcpy(block + offsetof(ImageHeader, memorySize), &h.memorySize, 4);
    std::memset(block + h.memorySize, 0, 4);

    machine.image = block;
    machine.data = block + h.dataOffset;
    // Registers count from the start of the data, not of the block. With dataOffset 400,
    // heapOffset 600 and a lowered memorySize of 4092, the heap starts at 200 and the stack at
    // 3692.
    machine.hea = machine.hlw = cell(h.heapOffset - h.dataOffset);
    machine.stk = machine.stp = cell(h.memorySize - h.dataOffset);
    // Null means unbound; BindNatives fills only such slots.
    machine.natives.assign(h.nativeCount, nullptr);

    const int prepared = PrepareCode(machine, block + h.codeOffset, h.dataOffset - h.codeOffset, h.nativeCount);
    if (prepared != ERR_NONE)
        return prepared;

    // Entry points must be instruction starts.
    auto isStart = [&](int32_t address) {
        // Uses codeSize and opcodeAt, which PrepareCode has just set, so these checks cannot move
        // ahead of it.
        return address >= 0 && ucell(address) < machine.codeSize && address % 4 == 0
            && machine.opcodeAt[address / 4] != 0;
    };
    // An entry of -1 is accepted and means that there is no main entry.
    if (h.mainEntry != -1 && !isStart(h.mainEntry))
        return ERR_FORMAT;
    for (uint32_t i = 0; i < h.publicCount; ++i)
        if (!isStart(Table(machine, h.publicsOffset)[i].value))
            return ERR_FORMAT;

    machine.prepared = true;
    return ERR_NONE;
}

int LoadImage(ScriptMachine& machine, const uint8_t* bytes, size_t size, std::unique_ptr<uint8_t[]>& block)
{
    block.reset();
    machine.Reset();
    if (size < IMAGE_HEADER_SIZE)
        return ERR_FORMAT;
    const ImageHeader h = ReadHeader(bytes);
    if (const int refused = CheckHeader(h); refused != ERR_NONE)
        return refused;
    // With imageSize no larger than memorySize, the copy fits the new block and the length of the
    // zero fill cannot wrap.
    if (h.imageSize < IMAGE_HEADER_SIZE || h.imageSize > size || h.imageSize > h.memorySize)
        return ERR_FORMAT;
    std::unique_ptr<uint8_t[]> fresh(new (std::nothrow) uint8_t[h.memorySize]);
    // A failed allocation is reported as ERR_FORMAT too.
    if (!fresh)
        return ERR_FORMAT;
    std::memcpy(fresh.get(), bytes, h.imageSize);
    std::memset(fresh.get() + h.imageSize, 0, h.memorySize - h.imageSize);
    const int result = InitialiseMachine(machine, fresh.get(), h.memorySize);
    if (result != ERR_NONE) {
        // The machine may already point into `fresh`, which is freed on return; the reset drops
        // those pointers.
        machine.Reset();
        return result;
    }
    block = std::move(fresh);
    return ERR_NONE;
}

// Gives 0 without an image, which makes PublicName and FindPublic refuse before they touch the
// tables.
int CountPublics(const ScriptMachine& machine)
{
    return machine.image ? ReadHeader(machine.image).publicCount : 0;
}

// The returned name points into the block and is valid only as long as the block is.
int PublicName(const ScriptMachine& machine, int index, const char** name)
{
    if (index < 0 || index >= CountPublics(machine))
        return ERR_INDEX;
    *name = Table(machine, ReadHeader(machine.image).publicsOffset)[index].name;
    return ERR_NONE;
}

int FindPublic(const ScriptMachine& machine, const char* name, int* index)
{
    *index = 0x7FFFFFFF;
    const int count = CountPublics(machine);
    if (count == 0)
        return ERR_NOTFOUND;
    const NameRecord* publics = Table(machine, ReadHeader(machine.image).publicsOffset);
    int low = 0, high = count - 1;
    while (low <= high) {
        // With 5 publics the search starts at index 2; if that name sorts before the wanted one,
        // it goes on with 3 to 4. The table must be in strcmp order.
        const int mid = (low + high) / 2;
        const int order = std::strcmp(publics[mid].name, name);
        if (order == 0) {
            *index = mid;
            return ERR_NONE;
        }
        if (order < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return ERR_NOTFOUND;
}

int BindNatives(ScriptMachine& machine, const NativeEntry* table, int rows)
{
    if (!machine.image)
        return ERR_NOTFOUND;
    const ImageHeader h = ReadHeader(machine.image);
    const NameRecord* natives = Table(machine, h.nativesOffset);
    int result = ERR_NONE;
    for (uint32_t slot = 0; slot < h.nativeCount; ++slot) {
        // Slots bound by an earlier call keep their function, so a later table cannot replace it.
        if (machine.natives[slot])
            continue;
        for (int row = 0; table && table[row].name && (rows == -1 || row < rows); ++row) {
            if (std::strcmp(table[row].name, natives[slot].name) == 0) {
                machine.natives[slot] = table[row].function;
                break;
            }
        }
        // One slot left unbound is enough for ERR_NOTFOUND, but the loop goes on and binds the
        // rest.
        if (!machine.natives[slot])
            result = ERR_NOTFOUND;
    }
    return result;
}

const char* NativeName(const ScriptMachine& machine, int index)
{
    // `natives` has one entry per record of the natives table, so its size also limits the index
    // into the names.
    if (!machine.image || index < 0 || ucell(index) >= machine.natives.size())
        return nullptr;
    return Table(machine, ReadHeader(machine.image).nativesOffset)[index].name;
}

ImageHeader MachineHeader(const ScriptMachine& machine)
{
    return machine.image ? ReadHeader(machine.image) : ImageHeader{};
}

} // namespace script
