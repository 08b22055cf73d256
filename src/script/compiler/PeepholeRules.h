// The peephole rules, in the order they are tried: X(find, replacement).
// Syntax in Optimiser.h. Every rule keeps what the code does. Most keep PRI,
// ALT and the stack exactly; the others rely on two facts about the code the
// generator writes, noted where they are used:
//  - after an arithmetic or bitwise instruction only PRI is used (ALT is
//    reloaded before it is read again; comparisons are not in this class,
//    because a chain a < b < c reads the right operand back from ALT);
//  - after the conditional jump that ends a test (if, while, for, do, the
//    operands of && and ||) neither register is read before it is set.
#pragma once

#include "script/compiler/PackedText.h"

namespace script::compiler {

#define SCRIPT_PEEPHOLE_RULES(X)                                                                 \
    /* a value saved and taken back at once */                                                   \
    X(" push.pri! pop.alt!", "move.alt!")                                                        \
    X(" push.pri! pop.pri!", "")                                                                 \
    X(" push.alt! pop.alt!", "")                                                                 \
    X(" push.alt! pop.pri!", "move.pri!")                                                        \
    /* a left operand saved while a plain right operand is loaded */                             \
    X(" push.pri! load.s.pri %1! pop.alt!", "move.alt!load.s.pri %1!")                           \
    X(" push.pri! load.pri %1! pop.alt!", "move.alt!load.pri %1!")                               \
    X(" push.pri! const.pri %1! pop.alt!", "move.alt!const.pri %1!")                             \
    X(" push.pri! zero.pri! pop.alt!", "move.alt!zero.pri!")                                     \
    X(" push.pri! addr.pri %1! pop.alt!", "move.alt!addr.pri %1!")                               \
    X(" push.pri! lref.s.pri %1! pop.alt!", "move.alt!lref.s.pri %1!")                           \
    /* the operands put in place directly instead of through an exchange */                      \
    X(" move.alt! const.pri %1! xchg!", "const.alt %1!")                                         \
    X(" move.alt! zero.pri! xchg!", "zero.alt!")                                                 \
    X(" move.alt! load.s.pri %1! xchg!", "load.s.alt %1!")                                       \
    X(" move.alt! load.pri %1! xchg!", "load.alt %1!")                                           \
    X(" move.alt! const.pri %1! sdiv.alt!", "const.alt %1!sdiv!")                                \
    X(" move.alt! load.s.pri %1! sdiv.alt!", "load.s.alt %1!sdiv!")                              \
    X(" move.alt! load.pri %1! sdiv.alt!", "load.alt %1!sdiv!")                                  \
    /* subtractions of a plain right operand (ALT is not used after them) */                     \
    X(" move.alt! const.pri 1! sub.alt!", "dec.pri!")                                            \
    X(" move.alt! const.pri %1! sub.alt!", "const.alt %1!sub!")                                  \
    X(" move.alt! load.s.pri %1! sub.alt!", "load.s.alt %1!sub!")                                \
    X(" move.alt! load.pri %1! sub.alt!", "load.alt %1!sub!")                                    \
    /* constant operands of arithmetic (ALT is not used after it) */                             \
    X(" const.alt 1! add!", "inc.pri!")                                                          \
    X(" const.alt ffffffff! add!", "dec.pri!")                                                   \
    X(" const.alt 1! sub!", "dec.pri!")                                                          \
    X(" const.alt %1! add!", "add.c %1!")                                                        \
    X(" const.alt %1! smul!", "smul.c %1!")                                                      \
    X(" const.alt %1! shl!", "shl.c.pri %1!")                                                    \
    X(" const.alt %1! shr!", "shr.c.pri %1!")                                                    \
    X(" zero.alt! add!", "")                                                                     \
    X(" zero.alt! or!", "")                                                                      \
    /* a remainder added to a variable */                                                        \
    X(" move.pri! load.s.alt %1! add!", "load.s.pri %1!add!")                                    \
    X(" move.pri! load.alt %1! add!", "load.pri %1!add!")                                        \
    /* indexing: the scaled index added to the array's address */                                \
    X(" shl.c.pri 2! load.s.alt %1! add!", "load.s.alt %1!idxaddr!")                             \
    X(" shl.c.pri 2! const.alt %1! add!", "const.alt %1!idxaddr!")                               \
    X(" shl.c.pri 2! addr.alt %1! add!", "addr.alt %1!idxaddr!")                                 \
    X(" shl.c.pri 2! load.alt %1! add!", "load.alt %1!idxaddr!")                                 \
    X(" shl.c.pri 2! pop.alt! add!", "pop.alt!idxaddr!")                                         \
    X(" idxaddr! load.i!", "lidx!")                                                              \
    /* a variable loaded into both registers: the second time from the first */                  \
    X(" load.s.pri %1! load.s.alt %1!", "load.s.pri %1!move.alt!")                               \
    /* a value stored and loaded again */                                                        \
    X(" stor.s.pri %1! load.s.pri %1!", "stor.s.pri %1!")                                        \
    X(" stor.pri %1! load.pri %1!", "stor.pri %1!")                                              \
    /* tests: a comparison and the jump on its result become one jump */                         \
    X(" sless! jzer %1!", "jsgeq %1!")                                                           \
    X(" sless! jnz %1!", "jsless %1!")                                                           \
    X(" sleq! jzer %1!", "jsgrtr %1!")                                                           \
    X(" sleq! jnz %1!", "jsleq %1!")                                                             \
    X(" sgrtr! jzer %1!", "jsleq %1!")                                                           \
    X(" sgrtr! jnz %1!", "jsgrtr %1!")                                                           \
    X(" sgeq! jzer %1!", "jsless %1!")                                                           \
    X(" sgeq! jnz %1!", "jsgeq %1!")                                                             \
    X(" eq! jzer %1!", "jneq %1!")                                                               \
    X(" eq! jnz %1!", "jeq %1!")                                                                 \
    X(" neq! jzer %1!", "jeq %1!")                                                               \
    X(" neq! jnz %1!", "jneq %1!")                                                               \
    X(" not! jzer %1!", "jnz %1!")                                                               \
    X(" not! jnz %1!", "jzer %1!")                                                               \
    /* ... and with the operands exchanged, the other comparison */                              \
    X(" xchg! jsless %1!", "jsgrtr %1!")                                                         \
    X(" xchg! jsleq %1!", "jsgeq %1!")                                                           \
    X(" xchg! jsgrtr %1!", "jsless %1!")                                                         \
    X(" xchg! jsgeq %1!", "jsleq %1!")                                                           \
    X(" xchg! jeq %1!", "jeq %1!")                                                               \
    X(" xchg! jneq %1!", "jneq %1!")                                                             \
    /* a jump over a jump: the condition turned round */                                         \
    X(" jzer %1! jump %2!l.%1!", "jnz %2!l.%1!")                                                 \
    X(" jnz %1! jump %2!l.%1!", "jzer %2!l.%1!")                                                 \
    X(" jsless %1! jump %2!l.%1!", "jsgeq %2!l.%1!")                                             \
    X(" jsleq %1! jump %2!l.%1!", "jsgrtr %2!l.%1!")                                             \
    X(" jsgrtr %1! jump %2!l.%1!", "jsleq %2!l.%1!")                                             \
    X(" jsgeq %1! jump %2!l.%1!", "jsless %2!l.%1!")                                             \
    X(" jeq %1! jump %2!l.%1!", "jneq %2!l.%1!")                                                 \
    X(" jneq %1! jump %2!l.%1!", "jeq %2!l.%1!")                                                 \
    X(" jump %1!l.%1!", "l.%1!")                                                                 \
    /* arguments pushed straight from where they are: PRI is loaded again  */                  \
    /* for the next argument (itself pushed), or set by the call */                              \
    X(" load.s.pri %1! push.pri! load.s.pri %2! push.pri!", "push.s %1!load.s.pri %2!push.pri!")\
    X(" load.s.pri %1! push.pri! const.pri %2! push.pri!", "push.s %1!const.pri %2!push.pri!")  \
    X(" load.s.pri %1! push.pri! addr.pri %2! push.pri!", "push.s %1!addr.pri %2!push.pri!")    \
    X(" load.s.pri %1! push.pri! load.pri %2! push.pri!", "push.s %1!load.pri %2!push.pri!")    \
    X(" const.pri %1! push.pri! load.s.pri %2! push.pri!", "push.c %1!load.s.pri %2!push.pri!") \
    X(" const.pri %1! push.pri! const.pri %2! push.pri!", "push.c %1!const.pri %2!push.pri!")   \
    X(" const.pri %1! push.pri! addr.pri %2! push.pri!", "push.c %1!addr.pri %2!push.pri!")     \
    X(" const.pri %1! push.pri! load.pri %2! push.pri!", "push.c %1!load.pri %2!push.pri!")     \
    X(" addr.pri %1! push.pri! load.s.pri %2! push.pri!", "pushaddr %1!load.s.pri %2!push.pri!")\
    X(" addr.pri %1! push.pri! const.pri %2! push.pri!", "pushaddr %1!const.pri %2!push.pri!")  \
    X(" addr.pri %1! push.pri! addr.pri %2! push.pri!", "pushaddr %1!addr.pri %2!push.pri!")    \
    X(" load.pri %1! push.pri! load.s.pri %2! push.pri!", "push %1!load.s.pri %2!push.pri!")    \
    X(" load.pri %1! push.pri! const.pri %2! push.pri!", "push %1!const.pri %2!push.pri!")      \
    X(" load.s.pri %1! push.pri! push.c %2! call %3!", "push.s %1!push.c %2!call %3!")           \
    X(" const.pri %1! push.pri! push.c %2! call %3!", "push.c %1!push.c %2!call %3!")            \
    X(" addr.pri %1! push.pri! push.c %2! call %3!", "pushaddr %1!push.c %2!call %3!")           \
    X(" load.pri %1! push.pri! push.c %2! call %3!", "push %1!push.c %2!call %3!")               \
    X(" load.s.pri %1! push.pri! push.c %2! sysreq.c %3!", "push.s %1!push.c %2!sysreq.c %3!")   \
    X(" const.pri %1! push.pri! push.c %2! sysreq.c %3!", "push.c %1!push.c %2!sysreq.c %3!")    \
    X(" addr.pri %1! push.pri! push.c %2! sysreq.c %3!", "pushaddr %1!push.c %2!sysreq.c %3!")   \
    X(" load.pri %1! push.pri! push.c %2! sysreq.c %3!", "push %1!push.c %2!sysreq.c %3!")       \
    /* a line record that marks no instruction */                                                \
    X(" line %1 %2! line %3 %4!", "line %3 %4!")

// Fragments that recur in the rules; each is two earlier pieces.
inline constexpr auto RULE_PAIRS = MakePairTable(std::array{
    "pu", "sh", "push", "push.", "pr", "pri", "al", "alt", ".pri", ".alt", "%1", "%2", "%1!", "%2!",
    " p", "op", "pop", "pop.", "lo", "ad", "load", "load.", "load.s", "load.s.", "load.s.pri", "load.s.alt",
    "co", "ns", "cons", "const", "const.", "const.pri", "const.alt", "mo", "ve", "move", "move.", "move.alt",
    "move.pri", "push.pri", "pop.alt", "push.pri!", "pop.alt!", " push.pri!", " pop.alt!", "jz", "er", "jzer",
    "jn", "jnz", "js", "ju", "mp", "jump", "l.", "l.%1!", "ca", "ll", "call", "%3", "%3!", " %3!", "call %3!", "push.c",
    " %2!", "push.c %2!", "sy", "re", "sys", "sysre", "sysreq", ".c", "sysreq.c", "add", "addr", "addr.", "addr.pri",
    "id", "idx", "idxaddr", "di", "sdi", "sdiv", "shl", "su", "sub", "eq", "xc", "xch", "xchg", "li", "ne",
    "line", "ze", "ro", "zero", "zero.", "le", "gr", "tr", "ss", "sle", "sleq", "sgr", "sgrtr", "sg",
    "sge", "sgeq", "sless", "jsle", "jsleq", "jsless", "jsgr", "jsgrtr", "jsge", "jsgeq",
});

} // namespace script::compiler
