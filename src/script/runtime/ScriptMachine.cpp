// The interpreter: direct-threaded code over the prepared slots.
//
// Each handler finds its operands in the slots after its own and jumps
// straight to the handler of the next instruction (computed goto). The
// registers live in locals; the record is written back only on native calls,
// halts and at the end. Every data access is bounds-checked with one unsigned
// comparison against the end of the data memory; every dynamic jump is
// checked against the loader's map of instruction starts.
#include "script/runtime/ScriptMachine.h"

#include "script/runtime/Opcodes.h"

#include <cstddef>
#include <cstring>

#if !defined(__GNUC__)
#error "the script machine needs computed goto (GCC or Clang)"
#endif

namespace script {

namespace {

// Copies the bytes rather than dereferencing a cell pointer, so an address that is not a multiple
// of 4 works too. There is no range test here: callers check the address first.
inline cell Load(const uint8_t* data, cell address)
{
    cell value;
    std::memcpy(&value, data + ucell(address), sizeof value);
    return value;
}

inline void Store(uint8_t* data, cell address, cell value)
{
    std::memcpy(data + ucell(address), &value, sizeof value);
}

// These work on unsigned cells because signed overflow is undefined in C++. The result wraps:
// 0x7FFFFFFF + 1 gives the smallest cell.
inline cell Add(cell a, cell b) { return cell(ucell(a) + ucell(b)); }
inline cell Sub(cell a, cell b) { return cell(ucell(a) - ucell(b)); }
inline cell Mul(cell a, cell b) { return cell(ucell(a) * ucell(b)); }
// The count is masked to 0..31, as a shift by 32 or more is undefined; a count of 33 shifts by 1.
inline cell Shl(cell a, cell s) { return cell(ucell(a) << (s & 31)); }

// Signed division rounding towards minus infinity; the remainder takes the
// sign of the divisor. The smallest cell divided by -1 wraps to itself with
// remainder 0 instead of trapping.
// The rounding is done without a branch: whether it is needed follows the
// signs of the operands, which a program can change from one division to
// the next, and a mispredicted branch costs more than the division.
inline void DivideFloored(cell dividend, cell divisor, cell& quotient, cell& remainder)
{
    if (divisor == -1) [[unlikely]] {
        quotient = cell(0u - ucell(dividend));
        remainder = 0;
        return;
    }
    const cell q = dividend / divisor;
    const cell r = dividend % divisor;
    // C++ division truncates towards zero, so a nonzero remainder whose sign differs from the
    // divisor's means the quotient is one too high. For -7 / 2, q is -3 and r is -1, adjust is 1,
    // and the results are -4 and 1.
    const cell adjust = cell((r != 0) & ((r ^ divisor) < 0)); // 0 or 1
    quotient = q - adjust;
    // Negating adjust gives a mask of all zeros or all ones, so the divisor is added either not at
    // all or once.
    remainder = cell(ucell(r) + (ucell(divisor) & (0u - ucell(adjust))));
}

// Reads four bytes at any offset of the image. The packed header puts some fields at unaligned
// offsets, hence the copy. A 16-bit field comes back with its neighbour in the upper half, which
// the caller must mask off.
uint32_t HeaderField(const uint8_t* image, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, image + offset, sizeof value);
    return value;
}

// Runs one entry point until it returns to the host, halts or fails. It exists in two builds:
// Limited counts instructions, the other does not. Called with a null machine it only hands out
// its label table, because label addresses can be taken only inside the function that holds them.
template <bool Limited>
int Run(ScriptMachine* m, cell* result, int entry, int argc, const cell* args, const void* const** table)
{
    // Indexed by opcode number, with 0 for the invalid one, so the list in SCRIPT_OPCODES has to
    // stay in number order without gaps.
    static const void* const labels[OPCODE_COUNT + 1] = {
        &&L_INVALID,
#define SCRIPT_OPCODE_LABEL(number, id, mnemonic, kind, effect) &&L_##id,
        SCRIPT_OPCODES(SCRIPT_OPCODE_LABEL)
#undef SCRIPT_OPCODE_LABEL
    };
    if (!m) {
        *table = labels;
        return ERR_NONE;
    }
    if (!m->prepared)
        return ERR_INIT;

    // Only what the common instructions need lives in locals; the rest is
    // read from the record where it is used, which keeps the registers free
    // for PRI, ALT, FRAME, STACK and the instruction pointer.
    const CodeSlot* base = m->code.data();
    uint8_t* data = m->data;
    // a is the address of a whole cell inside the data memory iff ucell(a) < cellEnd
    ucell cellEnd = m->stp >= 3 ? ucell(m->stp) - 3 : 0;
// These names stand for fields of the record from here to the #undef lines. A macro is not
// expanded again within its own expansion, so m->stp still reaches the field.
#define stp (m->stp)
#define hlw (m->hlw)
#define codeSize (m->codeSize)
#define opcodeAt (m->opcodeAt.data())

    const bool continuing = entry == ENTRY_CONTINUE;
    ucell startAddress = 0;
    if (entry >= 0) {
        // publicCount has 16 bits and the read fetches 32; the mask drops the first two bytes of
        // publicsOffset that follow it.
        const uint32_t count = HeaderField(m->image, offsetof(ImageHeader, publicCount)) & 0xFFFF;
        if (ucell(entry) >= count)
            return ERR_INDEX;
        const uint32_t publics = HeaderField(m->image, offsetof(ImageHeader, publicsOffset));
        // The address is the first field of a NameRecord, so stepping by the record size is
        // enough: entry 2 reads at publicsOffset + 48.
        startAddress = HeaderField(m->image, publics + entry * IMAGE_RECORD_SIZE);
    } else if (entry == ENTRY_MAIN) {
        const cell main = cell(HeaderField(m->image, offsetof(ImageHeader, mainEntry)));
        if (main == -1)
            return ERR_INDEX;
        startAddress = ucell(main);
    } else if (continuing) {
        if (!m->sleeping)
            return ERR_INDEX;
        startAddress = ucell(m->cip);
    } else {
        return ERR_INDEX;
    }
    if (continuing)
        argc = 0; // a continue pushes nothing
    if (argc < 0 || argc > 0x10000)
        return ERR_INDEX;

    // Needed only when the run ends: kept in memory, off the registers.
    volatile const cell entryStk = continuing ? m->resetStk : m->stk;
    // A continued run must end by restoring what held before the run that went to sleep, not the
    // stack and heap as the sleep left them. HALT saved those values in resetStk and resetHea.
    volatile const cell entryHea = continuing ? m->resetHea : m->hea;
    volatile const bool resumed = continuing;
    cell* volatile const resultCell = result;
    cell stk = m->stk;
    cell hea = m->hea;
    cell frm = m->frm;
    cell pri = continuing ? m->pri : 0;
    cell alt = continuing ? m->alt : 0;
    int err = ERR_NONE;
    // Each entry starts with the full budget, a continue included.
    uint64_t steps = m->stepLimit;
    const CodeSlot* ip = nullptr;
    cell nativeSlot = 0;

    // Around a call out of the interpreter (a native, a block copy) the
    // registers go to memory and come back after it. Nothing of the machine
    // is then live across the call, so the compiler need not keep the hot
    // registers in the few callee-saved machine registers (or spill them in
    // every handler instead).
    struct Spill {
        cell alt, frm, stk, hea;
        const CodeSlot* ip;
        const CodeSlot* base;
        uint8_t* data;
        ucell cellEnd;
    };
    // Volatile forces real stores and reloads; otherwise the compiler could keep the values in
    // registers across the call after all.
    volatile Spill spill;
#define SPILL()                                                                          \
    do {                                                                                 \
        spill.alt = alt; spill.frm = frm; spill.stk = stk; spill.hea = hea;              \
        spill.ip = ip; spill.base = base; spill.data = data; spill.cellEnd = cellEnd;    \
    } while (0)
#define UNSPILL()                                                                        \
    do {                                                                                 \
        alt = spill.alt; frm = spill.frm; stk = spill.stk; hea = spill.hea;              \
        ip = spill.ip; base = spill.base; data = spill.data; cellEnd = spill.cellEnd;    \
    } while (0)

    // Up to the first dispatch a refusal returns directly instead of going through stop, since the
    // record has not been changed yet.
    if (stk > stp)
        return ERR_STACKLOW;
    if (hea < hlw)
        return ERR_HEAPLOW;
    if (!continuing) {
        // Computed in 64 bits so that a large argc cannot wrap. The 8 bytes are the return address
        // and the argument byte count. With stk 1000 and two arguments, below is 984: the return
        // address goes to 984, the count 8 to 988, and the arguments to 992 and 996.
        const int64_t below = int64_t(stk) - 4 * int64_t(argc) - 8;
        if (int64_t(hea) + 64 > below)
            return ERR_STACKERR;
        stk = cell(below);
        Store(data, stk, 0);            // return address: back to the host
        Store(data, stk + 4, 4 * argc); // argument bytes
        for (int i = 0; i < argc; ++i)
            Store(data, stk + 8 + 4 * i, args[i]);
    } else if (int64_t(hea) + 64 > int64_t(stk)) {
        return ERR_STACKERR;
    }

// The range test comes first because it guards the index into opcodeAt. A zero entry there means
// that no instruction starts at that cell, so a jump into an operand is refused.
#define IS_START(c) (ucell(c) < codeSize && ((c) & 3) == 0 && opcodeAt[ucell(c) >> 2] != 0)
#define FAIL(code)                                                                       \
    do {                                                                                 \
        err = (code);                                                                    \
        goto stop;                                                                       \
    } while (0)
// Only moves ip; a DISPATCH has to follow. It is meant for addresses known at run time, while
// fixed branches use the slot's ready target pointer.
#define JUMP_TO(c)                                                                       \
    do {                                                                                 \
        const cell to_ = (c);                                                            \
        if (!IS_START(to_)) [[unlikely]]                                                 \
            FAIL(ERR_INVINSTR);                                                          \
        ip = base + (ucell(to_) >> 2);                                                   \
    } while (0)
// There is one slot for each 4-byte code cell, so slot index times 4 is the code address.
#define ADDRESS_OF(slot) cell(((slot) - base) * 4)
// A negative address turns into a large unsigned one, so one comparison covers both ends. With stp
// at 100, cellEnd is 97 and 96 is the last aligned address accepted.
#define CHECK_CELL(a)                                                                    \
    do {                                                                                 \
        if (ucell(a) >= cellEnd) [[unlikely]]                                            \
            FAIL(ERR_MEMACCESS);                                                         \
    } while (0)
// Also refuses the unused gap between the heap top and the stack. Instructions that take a
// computed address from a register use it, as such an address may point anywhere.
#define CHECK_HEAP_OR_STACK(a)                                                           \
    do {                                                                                 \
        if (ucell(a) >= cellEnd || ((a) >= hea && (a) < stk)) [[unlikely]]               \
            FAIL(ERR_MEMACCESS);                                                         \
    } while (0)
// The value is evaluated before stk moves, so an argument that reads stk sees the old one. Only
// the data range is tested here; the distance to the heap is tested by PROC and STACK.
#define PUSH(v)                                                                          \
    do {                                                                                 \
        const cell value_ = (v);                                                         \
        stk = Sub(stk, 4);                                                               \
        CHECK_CELL(stk);                                                                 \
        Store(data, stk, value_);                                                        \
    } while (0)
#define POP(v)                                                                           \
    do {                                                                                 \
        CHECK_CELL(stk);                                                                 \
        v = Load(data, stk);                                                             \
        stk = Add(stk, 4);                                                               \
    } while (0)
// Keeps at least 64 bytes between heap and stack: with hea at 1000, a stk of 1064 passes and 1063
// collides.
#define COLLIDES() (int64_t(hea) + 64 > int64_t(stk))
#define OPERAND (ip[1].value)
#define TARGET (ip[1].target)

// The handler pointers in the slots are labels of the unlimited build, and a goto cannot cross
// into another function, so the limited build looks up its own label by opcode. A limit of 1 runs
// one instruction and stops at the second dispatch, where steps wraps below zero.
#define DISPATCH()                                                                       \
    do {                                                                                 \
        if constexpr (Limited) {                                                         \
            if (steps-- == 0) [[unlikely]]                                               \
                FAIL(ERR_STEPLIMIT);                                                     \
            goto *labels[opcodeAt[ip - base]];                                           \
        } else {                                                                         \
            goto *ip->handler;                                                           \
        }                                                                                \
    } while (0)
// The count includes the instruction's own slot: 1 without an operand, 2 with one.
#define NEXT(cells)                                                                      \
    do {                                                                                 \
        ip += (cells);                                                                   \
        DISPATCH();                                                                      \
    } while (0)
#define BRANCH_IF(condition)                                                             \
    do {                                                                                 \
        ip = (condition) ? TARGET : ip + 2;                                              \
        DISPATCH();                                                                      \
    } while (0)

    // The start address comes from the image or from the saved cip, so it gets the same check as a
    // dynamic jump.
    JUMP_TO(cell(startAddress));
    DISPATCH();

L_LOAD_PRI: { const cell a = OPERAND; CHECK_CELL(a); pri = Load(data, a); NEXT(2); }
L_LOAD_ALT: { const cell a = OPERAND; CHECK_CELL(a); alt = Load(data, a); NEXT(2); }
L_LOAD_S_PRI: { const cell a = Add(frm, OPERAND); CHECK_CELL(a); pri = Load(data, a); NEXT(2); }
L_LOAD_S_ALT: { const cell a = Add(frm, OPERAND); CHECK_CELL(a); alt = Load(data, a); NEXT(2); }
// The first address comes from the code, the second from data memory that the script can change,
// so both need the check.
L_LREF_PRI: {
    const cell a = OPERAND; CHECK_CELL(a);
    const cell b = Load(data, a); CHECK_CELL(b);
    pri = Load(data, b); NEXT(2);
}
L_LREF_ALT: {
    const cell a = OPERAND; CHECK_CELL(a);
    const cell b = Load(data, a); CHECK_CELL(b);
    alt = Load(data, b); NEXT(2);
}
L_LREF_S_PRI: {
    const cell a = Add(frm, OPERAND); CHECK_CELL(a);
    const cell b = Load(data, a); CHECK_CELL(b);
    pri = Load(data, b); NEXT(2);
}
L_LREF_S_ALT: {
    const cell a = Add(frm, OPERAND); CHECK_CELL(a);
    const cell b = Load(data, a); CHECK_CELL(b);
    alt = Load(data, b); NEXT(2);
}
L_LOAD_I: { CHECK_HEAP_OR_STACK(pri); pri = Load(data, pri); NEXT(1); }
L_LODB_I: {
    const cell n = OPERAND;
    if (n == 1 || n == 2 || n == 4) {
        // The sum is taken in 64 bits: address 0xFFFFFFFF plus 1 would wrap to 0 in 32 bits and
        // pass. The test uses stp and the real width, because cellEnd fits only whole cells and
        // would refuse the last bytes.
        if (uint64_t(ucell(pri)) + ucell(n) > ucell(stp) || (pri >= hea && pri < stk))
            FAIL(ERR_MEMACCESS);
        if (n == 1) {
            // Bytes and halves are zero-extended, so 0xFF loads as 255. Another width leaves pri
            // as it was.
            pri = data[ucell(pri)];
        } else if (n == 2) {
            uint16_t half;
            std::memcpy(&half, data + ucell(pri), 2);
            pri = half;
        } else {
            pri = Load(data, pri);
        }
    }
    NEXT(2);
}
L_CONST_PRI: { pri = OPERAND; NEXT(2); }
L_CONST_ALT: { alt = OPERAND; NEXT(2); }
L_ADDR_PRI: { pri = Add(frm, OPERAND); NEXT(2); }
L_ADDR_ALT: { alt = Add(frm, OPERAND); NEXT(2); }
L_STOR_PRI: { const cell a = OPERAND; CHECK_CELL(a); Store(data, a, pri); NEXT(2); }
L_STOR_ALT: { const cell a = OPERAND; CHECK_CELL(a); Store(data, a, alt); NEXT(2); }
L_STOR_S_PRI: { const cell a = Add(frm, OPERAND); CHECK_CELL(a); Store(data, a, pri); NEXT(2); }
L_STOR_S_ALT: { const cell a = Add(frm, OPERAND); CHECK_CELL(a); Store(data, a, alt); NEXT(2); }
L_SREF_PRI: {
    const cell a = OPERAND; CHECK_CELL(a);
    const cell b = Load(data, a); CHECK_CELL(b);
    Store(data, b, pri); NEXT(2);
}
L_SREF_ALT: {
    const cell a = OPERAND; CHECK_CELL(a);
    const cell b = Load(data, a); CHECK_CELL(b);
    Store(data, b, alt); NEXT(2);
}
L_SREF_S_PRI: {
    const cell a = Add(frm, OPERAND); CHECK_CELL(a);
    const cell b = Load(data, a); CHECK_CELL(b);
    Store(data, b, pri); NEXT(2);
}
L_SREF_S_ALT: {
    const cell a = Add(frm, OPERAND); CHECK_CELL(a);
    const cell b = Load(data, a); CHECK_CELL(b);
    Store(data, b, alt); NEXT(2);
}
L_STOR_I: { CHECK_HEAP_OR_STACK(alt); Store(data, alt, pri); NEXT(1); }
L_STRB_I: {
    const cell n = OPERAND;
    if (n == 1 || n == 2 || n == 4) {
        if (uint64_t(ucell(alt)) + ucell(n) > ucell(stp) || (alt >= hea && alt < stk))
            FAIL(ERR_MEMACCESS);
        const ucell value = ucell(pri);
        std::memcpy(data + ucell(alt), &value, size_t(n)); // little-endian: the low bytes
    }
    NEXT(2);
}
L_LIDX: { const cell a = Add(alt, Shl(pri, 2)); CHECK_HEAP_OR_STACK(a); pri = Load(data, a); NEXT(1); }
// The operand is a shift count, not a size. With alt 400 and pri 3, an operand of 2 reads address
// 412, just as LIDX does.
L_LIDX_B: { const cell a = Add(alt, Shl(pri, OPERAND)); CHECK_HEAP_OR_STACK(a); pri = Load(data, a); NEXT(2); }
L_IDXADDR: { pri = Add(alt, Shl(pri, 2)); NEXT(1); }
L_IDXADDR_B: { pri = Add(alt, Shl(pri, OPERAND)); NEXT(2); }
// Mirrors the position of a byte or half within its cell. Operand 1 flips the low two bits, so
// address 100 becomes 103; operand 2 turns 100 into 102. Operands of 4 or more change nothing.
L_ALIGN_PRI: { if (ucell(OPERAND) < 4) pri ^= 4 - OPERAND; NEXT(2); }
L_ALIGN_ALT: { if (ucell(OPERAND) < 4) alt ^= 4 - OPERAND; NEXT(2); }
L_LCTRL: {
    switch (OPERAND) {
    case 0: pri = cell(HeaderField(m->image, offsetof(ImageHeader, codeOffset))); break;
    case 1: pri = cell(HeaderField(m->image, offsetof(ImageHeader, dataOffset))); break;
    case 2: pri = hea; break;
    case 3: pri = stp; break;
    case 4: pri = stk; break;
    case 5: pri = frm; break;
    // Gives the address of the instruction after this one, which a script can store and jump to
    // later.
    case 6: pri = ADDRESS_OF(ip + 2); break;
    default: break;
    }
    NEXT(2);
}
L_SCTRL: {
    switch (OPERAND) {
    case 2: hea = pri; break;
    case 4: stk = pri; break;
    case 5: frm = pri; break;
    // The jump replaces the NEXT below; falling through to it would skip two slots from the new
    // place.
    case 6: JUMP_TO(pri); DISPATCH();
    default: break;
    }
    NEXT(2);
}
L_MOVE_PRI: { pri = alt; NEXT(1); }
L_MOVE_ALT: { alt = pri; NEXT(1); }
L_XCHG: { const cell t = pri; pri = alt; alt = t; NEXT(1); }
L_PUSH_PRI: { PUSH(pri); NEXT(1); }
L_PUSH_ALT: { PUSH(alt); NEXT(1); }
// A zero or negative count pushes nothing.
L_PUSH_R: { for (cell n = OPERAND; n > 0; --n) PUSH(pri); NEXT(2); }
L_PUSH_C: { PUSH(OPERAND); NEXT(2); }
L_PUSH: { const cell a = OPERAND; CHECK_CELL(a); PUSH(Load(data, a)); NEXT(2); }
L_PUSH_S: { const cell a = Add(frm, OPERAND); CHECK_CELL(a); PUSH(Load(data, a)); NEXT(2); }
L_POP_PRI: { POP(pri); NEXT(1); }
L_POP_ALT: { POP(alt); NEXT(1); }
// alt keeps the old stack position. A negative operand reserves room and a positive one frees it,
// so the move is tested at both ends: against the heap and against the top of the memory.
L_STACK: {
    alt = stk;
    stk = Add(stk, OPERAND);
    if (COLLIDES()) FAIL(ERR_STACKERR);
    if (stk > stp) FAIL(ERR_STACKLOW);
    NEXT(2);
}
// alt receives the old heap top, which is the start of the block when the operand is positive. A
// negative operand gives room back, but never below hlw.
L_HEAP: {
    alt = hea;
    hea = Add(hea, OPERAND);
    if (COLLIDES()) FAIL(ERR_STACKERR);
    if (hea < hlw) FAIL(ERR_HEAPLOW);
    NEXT(2);
}
// Afterwards frm points at the saved frame; the return address is at frm + 4, the argument byte
// count at frm + 8 and the first argument at frm + 12.
L_PROC: {
    PUSH(frm);
    frm = stk;
    if (COLLIDES()) FAIL(ERR_STACKERR);
    NEXT(1);
}
L_RET: {
    cell to;
    POP(frm);
    POP(to);
    // Zero is the return address that the entry code pushed, so it marks the way back to the host.
    // Any other value was read from the stack and goes through the checked jump.
    if (to == 0) goto done;
    JUMP_TO(to);
    DISPATCH();
}
L_RETN: {
    cell to, bytes;
    POP(frm);
    POP(to);
    POP(bytes);
    // RET leaves the arguments for the caller to drop, while RETN removes them here. With two
    // arguments bytes is 8, and the whole instruction moves stk up by 12 + 8 = 20.
    stk = Add(stk, bytes);
    if (to == 0) goto done;
    JUMP_TO(to);
    DISPATCH();
}
// The return address lies past the operand, two slots on; CALL_PRI has no operand and pushes the
// address one slot on.
L_CALL: { PUSH(ADDRESS_OF(ip + 2)); ip = TARGET; DISPATCH(); }
L_CALL_PRI: { PUSH(ADDRESS_OF(ip + 1)); JUMP_TO(pri); DISPATCH(); }
L_JUMP: { ip = TARGET; DISPATCH(); }
L_JREL: { ip = TARGET; DISPATCH(); }
L_JZER: BRANCH_IF(pri == 0);
L_JNZ: BRANCH_IF(pri != 0);
L_JEQ: BRANCH_IF(pri == alt);
L_JNEQ: BRANCH_IF(pri != alt);
// These four compare unsigned, the JS group below signed: for pri -1 and alt 1, JLESS does not
// branch but JSLESS does.
L_JLESS: BRANCH_IF(ucell(pri) < ucell(alt));
L_JLEQ: BRANCH_IF(ucell(pri) <= ucell(alt));
L_JGRTR: BRANCH_IF(ucell(pri) > ucell(alt));
L_JGEQ: BRANCH_IF(ucell(pri) >= ucell(alt));
L_JSLESS: BRANCH_IF(pri < alt);
L_JSLEQ: BRANCH_IF(pri <= alt);
L_JSGRTR: BRANCH_IF(pri > alt);
L_JSGEQ: BRANCH_IF(pri >= alt);
L_SHL: { pri = Shl(pri, alt); NEXT(1); }
L_SHR: { pri = cell(ucell(pri) >> (alt & 31)); NEXT(1); }
// Shifts in copies of the sign, unlike SHR: -8 shifted by 1 gives -4 here and 0x7FFFFFFC there.
L_SSHR: { pri = pri >> (alt & 31); NEXT(1); }
L_SHL_C_PRI: { pri = Shl(pri, OPERAND); NEXT(2); }
L_SHL_C_ALT: { alt = Shl(alt, OPERAND); NEXT(2); }
L_SHR_C_PRI: { pri = cell(ucell(pri) >> (OPERAND & 31)); NEXT(2); }
L_SHR_C_ALT: { alt = cell(ucell(alt) >> (OPERAND & 31)); NEXT(2); }
L_SMUL: { pri = Mul(pri, alt); NEXT(1); }
L_SDIV: {
    if (alt == 0) FAIL(ERR_DIVIDE);
    // The operands are passed by value, so pri and alt can take the quotient and remainder without
    // spoiling the inputs.
    DivideFloored(pri, alt, pri, alt);
    NEXT(1);
}
L_SDIV_ALT: {
    if (pri == 0) FAIL(ERR_DIVIDE);
    const cell divisor = pri;
    DivideFloored(alt, divisor, pri, alt);
    NEXT(1);
}
L_UMUL: { pri = Mul(pri, alt); NEXT(1); }
L_UDIV: {
    if (alt == 0) FAIL(ERR_DIVIDE);
    // Both inputs are copied because pri is overwritten before the remainder is computed.
    const ucell p = ucell(pri), a = ucell(alt);
    pri = cell(p / a);
    alt = cell(p % a);
    NEXT(1);
}
L_UDIV_ALT: {
    if (pri == 0) FAIL(ERR_DIVIDE);
    const ucell p = ucell(pri), a = ucell(alt);
    pri = cell(a / p);
    alt = cell(a % p);
    NEXT(1);
}
L_ADD: { pri = Add(pri, alt); NEXT(1); }
L_SUB: { pri = Sub(pri, alt); NEXT(1); }
L_SUB_ALT: { pri = Sub(alt, pri); NEXT(1); }
L_AND: { pri &= alt; NEXT(1); }
L_OR: { pri |= alt; NEXT(1); }
L_XOR: { pri ^= alt; NEXT(1); }
L_NOT: { pri = pri == 0; NEXT(1); }
L_NEG: { pri = Sub(0, pri); NEXT(1); }
L_INVERT: { pri = ~pri; NEXT(1); }
L_ADD_C: { pri = Add(pri, OPERAND); NEXT(2); }
L_SMUL_C: { pri = Mul(pri, OPERAND); NEXT(2); }
L_ZERO_PRI: { pri = 0; NEXT(1); }
L_ZERO_ALT: { alt = 0; NEXT(1); }
L_ZERO: { const cell a = OPERAND; CHECK_CELL(a); Store(data, a, 0); NEXT(2); }
L_ZERO_S: { const cell a = Add(frm, OPERAND); CHECK_CELL(a); Store(data, a, 0); NEXT(2); }
// Widens a signed byte: 0x80 becomes 0xFFFFFF80. When bit 7 is clear the register is left alone,
// upper bytes included.
L_SIGN_PRI: { if ((pri & 0xFF) >= 0x80) pri |= cell(0xFFFFFF00u); NEXT(1); }
L_SIGN_ALT: { if ((alt & 0xFF) >= 0x80) alt |= cell(0xFFFFFF00u); NEXT(1); }
L_EQ: { pri = pri == alt; NEXT(1); }
L_NEQ: { pri = pri != alt; NEXT(1); }
L_LESS: { pri = ucell(pri) < ucell(alt); NEXT(1); }
L_LEQ: { pri = ucell(pri) <= ucell(alt); NEXT(1); }
L_GRTR: { pri = ucell(pri) > ucell(alt); NEXT(1); }
L_GEQ: { pri = ucell(pri) >= ucell(alt); NEXT(1); }
L_SLESS: { pri = pri < alt; NEXT(1); }
L_SLEQ: { pri = pri <= alt; NEXT(1); }
L_SGRTR: { pri = pri > alt; NEXT(1); }
L_SGEQ: { pri = pri >= alt; NEXT(1); }
L_EQ_C_PRI: { pri = pri == OPERAND; NEXT(2); }
L_EQ_C_ALT: { pri = alt == OPERAND; NEXT(2); }
L_INC_PRI: { pri = Add(pri, 1); NEXT(1); }
L_INC_ALT: { alt = Add(alt, 1); NEXT(1); }
L_INC: { const cell a = OPERAND; CHECK_CELL(a); Store(data, a, Add(Load(data, a), 1)); NEXT(2); }
L_INC_S: { const cell a = Add(frm, OPERAND); CHECK_CELL(a); Store(data, a, Add(Load(data, a), 1)); NEXT(2); }
L_INC_I: { CHECK_CELL(pri); Store(data, pri, Add(Load(data, pri), 1)); NEXT(1); }
L_DEC_PRI: { pri = Sub(pri, 1); NEXT(1); }
L_DEC_ALT: { alt = Sub(alt, 1); NEXT(1); }
L_DEC: { const cell a = OPERAND; CHECK_CELL(a); Store(data, a, Sub(Load(data, a), 1)); NEXT(2); }
L_DEC_S: { const cell a = Add(frm, OPERAND); CHECK_CELL(a); Store(data, a, Sub(Load(data, a), 1)); NEXT(2); }
L_DEC_I: { CHECK_CELL(pri); Store(data, pri, Sub(Load(data, pri), 1)); NEXT(1); }
// Copies n bytes from pri to alt. Both ranges are tested in full before the first byte moves, and
// memmove allows them to overlap.
L_MOVS: {
    const ucell n = ucell(OPERAND);
    if (uint64_t(ucell(pri)) + n > ucell(stp) || uint64_t(ucell(alt)) + n > ucell(stp))
        FAIL(ERR_MEMACCESS);
    SPILL();
    std::memmove(data + ucell(alt), data + ucell(pri), n);
    UNSPILL();
    NEXT(2);
}
L_CMPS: {
    const ucell n = ucell(OPERAND);
    if (uint64_t(ucell(pri)) + n > ucell(stp) || uint64_t(ucell(alt)) + n > ucell(stp))
        FAIL(ERR_MEMACCESS);
    SPILL();
    const int order = std::memcmp(data + ucell(alt), data + ucell(pri), n);
    UNSPILL();
    // memcmp promises only a sign, so the result is brought to -1, 0 or 1. It is -1 when the block
    // at alt sorts before the one at pri, compared as unsigned bytes.
    pri = order < 0 ? -1 : order > 0 ? 1 : 0;
    NEXT(2);
}
L_FILL: {
    // The operand counts bytes and is rounded down to whole cells: 10 fills two cells and leaves
    // the last two bytes alone.
    const ucell cells = ucell(OPERAND) / 4;
    if (uint64_t(ucell(alt)) + uint64_t(cells) * 4 > ucell(stp))
        FAIL(ERR_MEMACCESS);
    for (ucell i = 0; i < cells; ++i)
        Store(data, cell(ucell(alt) + 4 * i), pri);
    NEXT(2);
}
L_HALT: {
    const cell code = OPERAND;
    if (resultCell)
        *resultCell = pri;
    // Points past the HALT, so a continue resumes with the next instruction instead of halting
    // again.
    m->cip = ADDRESS_OF(ip + 2);
    m->frm = frm;
    m->pri = pri;
    m->alt = alt;
    // A sleep keeps the live stack and heap for the continue and puts the entry values aside. Any
    // other code ends the run and restores the entry values at once.
    if (code == ERR_SLEEP) {
        m->resetStk = entryStk;
        m->resetHea = entryHea;
        m->stk = stk;
        m->hea = hea;
        m->sleeping = true;
    } else {
        m->stk = entryStk;
        m->hea = entryHea;
        if (resumed)
            m->sleeping = false;
    }
    return code;
}
// The limit is inclusive: an operand of 9 lets 0 to 9 pass.
L_BOUNDS: { if (pri < 0 || pri > OPERAND) FAIL(ERR_BOUNDS); NEXT(2); }
// ip is advanced before the jump because the two forms differ in length and the shared code at
// native relies on ip already pointing at the next instruction.
L_SYSREQ_PRI: { nativeSlot = pri; ip += 1; goto native; }
L_SYSREQ_C: { nativeSlot = OPERAND; ip += 2; goto native; }
// FILE and SYMBOL follow a stored target to the next instruction, while LINE and SRANGE have a
// fixed length of three slots.
L_FILE: { ip = TARGET; DISPATCH(); }
L_LINE: NEXT(3);
L_SYMBOL: { ip = TARGET; DISPATCH(); }
L_SRANGE: NEXT(3);
L_JUMP_PRI: { JUMP_TO(pri); DISPATCH(); }
L_SWITCH: {
    const CodeSlot* table = TARGET; // the casetbl: count, default, (value, address) pairs
    const cell count = table[1].value;
    // The default is set first and stays when no case matches or the count is 0. The search is
    // linear, and the first matching value wins.
    ip = table[2].target;
    for (cell i = 0; i < count; ++i) {
        if (table[3 + 2 * i].value == pri) {
            ip = table[4 + 2 * i].target;
            break;
        }
    }
    DISPATCH();
}
// The table is read by SWITCH and is not meant to run, so reaching it in sequence ends the run.
L_CASETBL: FAIL(ERR_INVINSTR);
L_SWAP_PRI: { CHECK_CELL(stk); const cell t = Load(data, stk); Store(data, stk, pri); pri = t; NEXT(1); }
L_SWAP_ALT: { CHECK_CELL(stk); const cell t = Load(data, stk); Store(data, stk, alt); alt = t; NEXT(1); }
L_PUSHADDR: { PUSH(Add(frm, OPERAND)); NEXT(2); }
L_INVALID: FAIL(ERR_INVINSTR);

native: {
    // ip is already past the instruction.
    const cell slot = nativeSlot;
    if (ucell(slot) >= m->natives.size() || !m->natives[ucell(slot)])
        FAIL(ERR_NOTFOUND);
    // The parameter cells: the byte count at STACK, then the arguments.
    if ((stk & 3) != 0 || ucell(stk) >= cellEnd)
        FAIL(ERR_MEMACCESS);
    // This cell is the count that a native finds in params[0]. The check that follows covers the
    // count cell and all the argument bytes it announces, so a native can rely on that range lying
    // inside the data memory.
    const cell bytes = Load(data, stk);
    if (bytes < 0 || uint64_t(ucell(stk)) + 4 + ucell(bytes) > ucell(stp))
        FAIL(ERR_MEMACCESS);
    // The native gets the machine and may look at these fields, so they must be current.
    // nativeError is cleared so that an error from an earlier call cannot end this one.
    m->cip = ADDRESS_OF(ip);
    m->frm = frm;
    m->stk = stk;
    m->hea = hea;
    m->nativeError = ERR_NONE;
    const NativeFunction function = m->natives[ucell(slot)];
    const cell* params = reinterpret_cast<const cell*>(data + ucell(stk));
    // The remaining budget is shown to the native. Afterwards the smaller value counts, so a
    // native can shorten the budget but not extend it.
    if constexpr (Limited)
        m->stepsLeft = steps;
    SPILL();
    pri = function(m, params);
    // The registers come back from the spill and not from the record, so changes a native makes to
    // stk, hea or frm there do not reach this run.
    UNSPILL();
    if constexpr (Limited)
        steps = m->stepsLeft < steps ? m->stepsLeft : steps;
    if (m->nativeError != ERR_NONE)
        FAIL(m->nativeError);
    DISPATCH();
}

done:
    if constexpr (Limited)
        m->stepsLeft = steps;
    if (resultCell)
        *resultCell = pri;
    // Restoring the entry values drops whatever the run left on the stack or heap, arguments
    // included.
    m->stk = entryStk;
    m->hea = entryHea;
    if (resumed)
        m->sleeping = false;
    return ERR_NONE;

stop:
    // After a step limit failure steps has wrapped to its largest value, so 0 is reported instead.
    // The result cell is not written on this path.
    if constexpr (Limited)
        m->stepsLeft = err == ERR_STEPLIMIT ? 0 : steps;
    m->stk = entryStk;
    m->hea = entryHea;
    if (resumed)
        m->sleeping = false;
    return err;

#undef SPILL
#undef UNSPILL
#undef stp
#undef hlw
#undef codeSize
#undef opcodeAt
#undef IS_START
#undef FAIL
#undef JUMP_TO
#undef ADDRESS_OF
#undef CHECK_CELL
#undef CHECK_HEAP_OR_STACK
#undef PUSH
#undef POP
#undef COLLIDES
#undef OPERAND
#undef TARGET
#undef DISPATCH
#undef NEXT
#undef BRANCH_IF
}

} // namespace

namespace detail {
// Returns the labels of the unlimited build, the one that jumps through the handler pointers in
// the slots. A table from the limited build would not fit them.
const void* const* MachineHandlers()
{
    const void* const* table = nullptr;
    Run<false>(nullptr, nullptr, 0, 0, nullptr, &table);
    return table;
}
} // namespace detail

// A stepLimit of 0 means no limit and selects the build without the counting, so unlimited scripts
// pay nothing for it.
int Execute(ScriptMachine& machine, cell* result, int entry, int argc, const cell* args)
{
    machine.stepsLeft = machine.stepLimit;
    if (machine.stepLimit != 0)
        return Run<true>(&machine, result, entry, argc, args, nullptr);
    return Run<false>(&machine, result, entry, argc, args, nullptr);
}

cell* ScriptMachine::DataCell(cell address) const
{
    if (address & 3)
        return nullptr; // cells are aligned, so natives may dereference the pointer
    return reinterpret_cast<cell*>(DataBytes(address, 4));
}

// Null is returned without data memory, for a negative address, or when the range ends past stp.
// The sum is 64-bit so a huge count cannot wrap. With stp at 100, address 96 with count 4 passes
// and count 5 does not.
uint8_t* ScriptMachine::DataBytes(cell address, ucell count) const
{
    if (!data || address < 0 || uint64_t(ucell(address)) + count > ucell(stp))
        return nullptr;
    return data + ucell(address);
}

} // namespace script
