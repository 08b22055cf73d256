// The instruction set of the script machine: one line per instruction.
//
// This list is the one definition of the opcodes. The enum, the mnemonic
// names, the operand layout the loader walks, the assembler's mnemonic table
// and the interpreter's dispatch table are all generated from it.
//
// Operand letters in the comments: a = data address, o = offset from FRAME,
// v = value, n = count or size in bytes, s = shift count, c = code address.
// [x] is the cell at data address x. "checked" instructions stop with error 5
// unless 0 <= a < HEAP or STACK <= a < STACKTOP; every other data access is
// kept inside the data memory (0 .. STACKTOP) and stops with error 5 outside.
#pragma once

#include <cstdint>

namespace script {

// How the operands that follow an opcode cell are laid out.
enum class OperandKind : uint8_t {
    None,      // no operand
    Value,     // one cell, used as it is
    Code,      // one code address (a jump target)
    Call,      // one code address (a function); written as a name in assembler text
    CaseTable, // count n, default address, n pairs of value and address
    Record,    // a size cell s, then s bytes (debug record)
    TwoValues, // two cells (debug record)
};

// What an instruction does beyond reading memory and setting PRI, ALT, the
// stack and the code pointer. The compiler keeps code with such an effect:
// it cannot drop it, nor move it past a load.
enum class Effect : uint8_t {
    None,
    Writes, // changes data memory, the heap or a control register
    Leaves, // calls a function or a native, or stops the machine
};

// X(number, identifier, mnemonic, operand kind, effect)  what it does
#define SCRIPT_OPCODES(X)                                                                \
    X(1, LOAD_PRI, "load.pri", Value, None)         /* a: PRI = [a] */                        \
    X(2, LOAD_ALT, "load.alt", Value, None)         /* a: ALT = [a] */                        \
    X(3, LOAD_S_PRI, "load.s.pri", Value, None)     /* o: PRI = [FRAME + o] */                \
    X(4, LOAD_S_ALT, "load.s.alt", Value, None)     /* o: ALT = [FRAME + o] */                \
    X(5, LREF_PRI, "lref.pri", Value, None)         /* a: PRI = [[a]] */                      \
    X(6, LREF_ALT, "lref.alt", Value, None)         /* a: ALT = [[a]] */                      \
    X(7, LREF_S_PRI, "lref.s.pri", Value, None)     /* o: PRI = [[FRAME + o]] */              \
    X(8, LREF_S_ALT, "lref.s.alt", Value, None)     /* o: ALT = [[FRAME + o]] */              \
    X(9, LOAD_I, "load.i", None, None)              /* PRI = [PRI]; checked */                \
    X(10, LODB_I, "lodb.i", Value, None)            /* n: PRI = n bytes at PRI (1,2,4); checked */ \
    X(11, CONST_PRI, "const.pri", Value, None)      /* v: PRI = v */                          \
    X(12, CONST_ALT, "const.alt", Value, None)      /* v: ALT = v */                          \
    X(13, ADDR_PRI, "addr.pri", Value, None)        /* o: PRI = FRAME + o */                  \
    X(14, ADDR_ALT, "addr.alt", Value, None)        /* o: ALT = FRAME + o */                  \
    X(15, STOR_PRI, "stor.pri", Value, Writes)      /* a: [a] = PRI */                        \
    X(16, STOR_ALT, "stor.alt", Value, Writes)      /* a: [a] = ALT */                        \
    X(17, STOR_S_PRI, "stor.s.pri", Value, Writes)  /* o: [FRAME + o] = PRI */                \
    X(18, STOR_S_ALT, "stor.s.alt", Value, Writes)  /* o: [FRAME + o] = ALT */                \
    X(19, SREF_PRI, "sref.pri", Value, Writes)      /* a: [[a]] = PRI */                      \
    X(20, SREF_ALT, "sref.alt", Value, Writes)      /* a: [[a]] = ALT */                      \
    X(21, SREF_S_PRI, "sref.s.pri", Value, Writes)  /* o: [[FRAME + o]] = PRI */              \
    X(22, SREF_S_ALT, "sref.s.alt", Value, Writes)  /* o: [[FRAME + o]] = ALT */              \
    X(23, STOR_I, "stor.i", None, Writes)           /* [ALT] = PRI; checked */                \
    X(24, STRB_I, "strb.i", Value, Writes)          /* n: low n bytes of PRI to ALT (1,2,4); checked */ \
    X(25, LIDX, "lidx", None, None)                 /* PRI = [ALT + 4 * PRI]; checked */      \
    X(26, LIDX_B, "lidx.b", Value, None)            /* s: PRI = [ALT + (PRI << s)]; checked */ \
    X(27, IDXADDR, "idxaddr", None, None)           /* PRI = ALT + 4 * PRI */                 \
    X(28, IDXADDR_B, "idxaddr.b", Value, None)      /* s: PRI = ALT + (PRI << s) */           \
    X(29, ALIGN_PRI, "align.pri", Value, None)      /* n: if n < 4: PRI ^= 4 - n */           \
    X(30, ALIGN_ALT, "align.alt", Value, None)      /* n: if n < 4: ALT ^= 4 - n */           \
    X(31, LCTRL, "lctrl", Value, None)              /* n: PRI = control value n */            \
    X(32, SCTRL, "sctrl", Value, Writes)            /* n: 2 HEAP, 4 STACK, 5 FRAME, 6 CODEPTR = PRI */ \
    X(33, MOVE_PRI, "move.pri", None, None)         /* PRI = ALT */                           \
    X(34, MOVE_ALT, "move.alt", None, None)         /* ALT = PRI */                           \
    X(35, XCHG, "xchg", None, None)                 /* swap PRI and ALT */                    \
    X(36, PUSH_PRI, "push.pri", None, None)         /* push PRI */                            \
    X(37, PUSH_ALT, "push.alt", None, None)         /* push ALT */                            \
    X(38, PUSH_R, "push.r", Value, None)            /* n: push PRI n times */                 \
    X(39, PUSH_C, "push.c", Value, None)            /* v: push v */                           \
    X(40, PUSH, "push", Value, None)                /* a: push [a] */                         \
    X(41, PUSH_S, "push.s", Value, None)            /* o: push [FRAME + o] */                 \
    X(42, POP_PRI, "pop.pri", None, None)           /* PRI = pop */                           \
    X(43, POP_ALT, "pop.alt", None, None)           /* ALT = pop */                           \
    X(44, STACK, "stack", Value, None)              /* n: ALT = STACK; STACK += n; errors 3, 7 */ \
    X(45, HEAP, "heap", Value, Writes)              /* n: ALT = HEAP; HEAP += n; errors 3, 8 */ \
    X(46, PROC, "proc", None, None)                 /* push FRAME; FRAME = STACK; error 3 */  \
    X(47, RET, "ret", None, None)                   /* FRAME = pop; CODEPTR = pop */          \
    X(48, RETN, "retn", None, None)                 /* FRAME = pop; CODEPTR = pop; STACK += pop */ \
    X(49, CALL, "call", Call, Leaves)               /* c: push next address; CODEPTR = c */   \
    X(50, CALL_PRI, "call.pri", None, Leaves)       /* push next address; CODEPTR = PRI */    \
    X(51, JUMP, "jump", Code, None)                 /* c: CODEPTR = c */                      \
    X(52, JREL, "jrel", Value, None)                /* v: CODEPTR = next address + v */       \
    X(53, JZER, "jzer", Code, None)                 /* c: jump if PRI == 0 */                 \
    X(54, JNZ, "jnz", Code, None)                   /* c: jump if PRI != 0 */                 \
    X(55, JEQ, "jeq", Code, None)                   /* c: jump if PRI == ALT */               \
    X(56, JNEQ, "jneq", Code, None)                 /* c: jump if PRI != ALT */               \
    X(57, JLESS, "jless", Code, None)               /* c: jump if PRI < ALT, unsigned */      \
    X(58, JLEQ, "jleq", Code, None)                 /* c: jump if PRI <= ALT, unsigned */     \
    X(59, JGRTR, "jgrtr", Code, None)               /* c: jump if PRI > ALT, unsigned */      \
    X(60, JGEQ, "jgeq", Code, None)                 /* c: jump if PRI >= ALT, unsigned */     \
    X(61, JSLESS, "jsless", Code, None)             /* c: jump if PRI < ALT, signed */        \
    X(62, JSLEQ, "jsleq", Code, None)               /* c: jump if PRI <= ALT, signed */       \
    X(63, JSGRTR, "jsgrtr", Code, None)             /* c: jump if PRI > ALT, signed */        \
    X(64, JSGEQ, "jsgeq", Code, None)               /* c: jump if PRI >= ALT, signed */       \
    X(65, SHL, "shl", None, None)                   /* PRI <<= ALT */                         \
    X(66, SHR, "shr", None, None)                   /* PRI >>= ALT, zero-filling */           \
    X(67, SSHR, "sshr", None, None)                 /* PRI >>= ALT, sign-filling */           \
    X(68, SHL_C_PRI, "shl.c.pri", Value, None)      /* s: PRI <<= s */                        \
    X(69, SHL_C_ALT, "shl.c.alt", Value, None)      /* s: ALT <<= s */                        \
    X(70, SHR_C_PRI, "shr.c.pri", Value, None)      /* s: PRI >>= s, zero-filling */          \
    X(71, SHR_C_ALT, "shr.c.alt", Value, None)      /* s: ALT >>= s, zero-filling */          \
    X(72, SMUL, "smul", None, None)                 /* PRI *= ALT */                          \
    X(73, SDIV, "sdiv", None, None)                 /* PRI = floor(PRI / ALT), ALT = remainder; error 11 */ \
    X(74, SDIV_ALT, "sdiv.alt", None, None)         /* PRI = floor(ALT / PRI), ALT = remainder; error 11 */ \
    X(75, UMUL, "umul", None, None)                 /* PRI *= ALT */                          \
    X(76, UDIV, "udiv", None, None)                 /* PRI = PRI / ALT, ALT = PRI % ALT, unsigned; error 11 */ \
    X(77, UDIV_ALT, "udiv.alt", None, None)         /* PRI = ALT / PRI, ALT = ALT % PRI, unsigned; error 11 */ \
    X(78, ADD, "add", None, None)                   /* PRI += ALT */                          \
    X(79, SUB, "sub", None, None)                   /* PRI -= ALT */                          \
    X(80, SUB_ALT, "sub.alt", None, None)           /* PRI = ALT - PRI */                     \
    X(81, AND, "and", None, None)                   /* PRI &= ALT */                          \
    X(82, OR, "or", None, None)                     /* PRI |= ALT */                          \
    X(83, XOR, "xor", None, None)                   /* PRI ^= ALT */                          \
    X(84, NOT, "not", None, None)                   /* PRI = !PRI */                          \
    X(85, NEG, "neg", None, None)                   /* PRI = -PRI */                          \
    X(86, INVERT, "invert", None, None)             /* PRI = ~PRI */                          \
    X(87, ADD_C, "add.c", Value, None)              /* v: PRI += v */                         \
    X(88, SMUL_C, "smul.c", Value, None)            /* v: PRI *= v */                         \
    X(89, ZERO_PRI, "zero.pri", None, None)         /* PRI = 0 */                             \
    X(90, ZERO_ALT, "zero.alt", None, None)         /* ALT = 0 */                             \
    X(91, ZERO, "zero", Value, Writes)              /* a: [a] = 0 */                          \
    X(92, ZERO_S, "zero.s", Value, Writes)          /* o: [FRAME + o] = 0 */                  \
    X(93, SIGN_PRI, "sign.pri", None, None)         /* sign-extend the low byte of PRI */     \
    X(94, SIGN_ALT, "sign.alt", None, None)         /* sign-extend the low byte of ALT */     \
    X(95, EQ, "eq", None, None)                     /* PRI = PRI == ALT */                    \
    X(96, NEQ, "neq", None, None)                   /* PRI = PRI != ALT */                    \
    X(97, LESS, "less", None, None)                 /* PRI = PRI < ALT, unsigned */           \
    X(98, LEQ, "leq", None, None)                   /* PRI = PRI <= ALT, unsigned */          \
    X(99, GRTR, "grtr", None, None)                 /* PRI = PRI > ALT, unsigned */           \
    X(100, GEQ, "geq", None, None)                  /* PRI = PRI >= ALT, unsigned */          \
    X(101, SLESS, "sless", None, None)              /* PRI = PRI < ALT, signed */             \
    X(102, SLEQ, "sleq", None, None)                /* PRI = PRI <= ALT, signed */            \
    X(103, SGRTR, "sgrtr", None, None)              /* PRI = PRI > ALT, signed */             \
    X(104, SGEQ, "sgeq", None, None)                /* PRI = PRI >= ALT, signed */            \
    X(105, EQ_C_PRI, "eq.c.pri", Value, None)       /* v: PRI = PRI == v */                   \
    X(106, EQ_C_ALT, "eq.c.alt", Value, None)       /* v: PRI = ALT == v */                   \
    X(107, INC_PRI, "inc.pri", None, None)          /* PRI += 1 */                            \
    X(108, INC_ALT, "inc.alt", None, None)          /* ALT += 1 */                            \
    X(109, INC, "inc", Value, Writes)               /* a: [a] += 1 */                         \
    X(110, INC_S, "inc.s", Value, Writes)           /* o: [FRAME + o] += 1 */                 \
    X(111, INC_I, "inc.i", None, Writes)            /* [PRI] += 1 */                          \
    X(112, DEC_PRI, "dec.pri", None, None)          /* PRI -= 1 */                            \
    X(113, DEC_ALT, "dec.alt", None, None)          /* ALT -= 1 */                            \
    X(114, DEC, "dec", Value, Writes)               /* a: [a] -= 1 */                         \
    X(115, DEC_S, "dec.s", Value, Writes)           /* o: [FRAME + o] -= 1 */                 \
    X(116, DEC_I, "dec.i", None, Writes)            /* [PRI] -= 1 */                          \
    X(117, MOVS, "movs", Value, Writes)             /* n: copy n bytes from PRI to ALT */     \
    X(118, CMPS, "cmps", Value, None)               /* n: PRI = compare n bytes at ALT with PRI */ \
    X(119, FILL, "fill", Value, Writes)             /* n: store PRI in n / 4 cells from ALT */ \
    X(120, HALT, "halt", Value, Leaves)             /* v: stop with result v (12: sleep) */   \
    X(121, BOUNDS, "bounds", Value, None)           /* v: error 4 unless 0 <= PRI <= v */     \
    X(122, SYSREQ_PRI, "sysreq.pri", None, Leaves)  /* call the native in slot PRI */         \
    X(123, SYSREQ_C, "sysreq.c", Value, Leaves)     /* v: call the native in slot v */        \
    X(124, FILE, "file", Record, None)              /* debug record; skipped */               \
    X(125, LINE, "line", TwoValues, None)           /* line number, file number; skipped */   \
    X(126, SYMBOL, "symbol", Record, None)          /* debug record; skipped */               \
    X(127, SRANGE, "srange", TwoValues, None)       /* debug record; skipped */               \
    X(128, JUMP_PRI, "jump.pri", None, None)        /* CODEPTR = PRI */                       \
    X(129, SWITCH, "switch", Code, None)            /* c: jump through the casetbl at c */    \
    X(130, CASETBL, "casetbl", CaseTable, None)     /* data for switch; executing it is error 6 */ \
    X(131, SWAP_PRI, "swap.pri", None, None)        /* swap [STACK] and PRI */                \
    X(132, SWAP_ALT, "swap.alt", None, None)        /* swap [STACK] and ALT */                \
    X(133, PUSHADDR, "pushaddr", Value, None)       /* o: push FRAME + o */

enum Opcode : uint8_t {
    OP_NONE = 0,
#define SCRIPT_OPCODE_ENUM(number, id, mnemonic, kind, effect) OP_##id = number,
    SCRIPT_OPCODES(SCRIPT_OPCODE_ENUM)
#undef SCRIPT_OPCODE_ENUM
};

constexpr int OPCODE_COUNT = 133;

struct OpcodeInfo {
    const char* mnemonic;
    OperandKind kind;
    Effect effect;
};

// Indexed by opcode; entry 0 is a placeholder with an empty mnemonic.
inline constexpr OpcodeInfo OPCODE_INFO[OPCODE_COUNT + 1] = {
    { "", OperandKind::None, Effect::None },
#define SCRIPT_OPCODE_INFO(number, id, mnemonic, kind, effect) { mnemonic, OperandKind::kind, Effect::effect },
    SCRIPT_OPCODES(SCRIPT_OPCODE_INFO)
#undef SCRIPT_OPCODE_INFO
};

// The list is numbered 1..133 without gaps, so the enum value of each line is
// its index in OPCODE_INFO.
namespace detail {
constexpr bool OpcodesAreDense()
{
    int expected = 1;
#define SCRIPT_OPCODE_CHECK(number, id, mnemonic, kind, effect) if (number != expected++) return false;
    SCRIPT_OPCODES(SCRIPT_OPCODE_CHECK)
#undef SCRIPT_OPCODE_CHECK
    return expected == OPCODE_COUNT + 1;
}
} // namespace detail
static_assert(detail::OpcodesAreDense(), "opcodes must be numbered 1..133 in order");

} // namespace script
