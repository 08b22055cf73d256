// The tokens of the script language: one line per token.
//
// A token is a number. Single characters are their own code (below 256);
// the multi-character operators, the keywords, the directives and the
// lexical classes follow in this list. The text of each is what messages
// print for it ("expected token ..."). The lexer tries the operators in list
// order, so a longer operator comes before any operator that starts it.
#pragma once

namespace script::compiler {

// X(code, identifier, text)
#define SCRIPT_TOKENS(X)                         \
    X(256, MULT_ASSIGN, "*=")                    \
    X(257, DIV_ASSIGN, "/=")                     \
    X(258, MOD_ASSIGN, "%=")                     \
    X(259, ADD_ASSIGN, "+=")                     \
    X(260, SUB_ASSIGN, "-=")                     \
    X(261, SHL_ASSIGN, "<<=")                    \
    X(262, SHRU_ASSIGN, ">>>=")                  \
    X(263, SHR_ASSIGN, ">>=")                    \
    X(264, AND_ASSIGN, "&=")                     \
    X(265, XOR_ASSIGN, "^=")                     \
    X(266, OR_ASSIGN, "|=")                      \
    X(267, LOGOR, "||")                          \
    X(268, LOGAND, "&&")                         \
    X(269, EQ, "==")                             \
    X(270, NE, "!=")                             \
    X(271, LE, "<=")                             \
    X(272, GE, ">=")                             \
    X(273, SHL, "<<")                            \
    X(274, SHRU, ">>>")                          \
    X(275, SHR, ">>")                            \
    X(276, INC, "++")                            \
    X(277, DEC, "--")                            \
    X(278, ELLIPSIS, "...")                      \
    X(279, RANGE, "..")                          \
    X(280, ASSERT, "assert")                     \
    X(281, BREAK, "break")                       \
    X(282, CASE, "case")                         \
    X(283, CHAR, "char")                         \
    X(284, CONST, "const")                       \
    X(285, CONTINUE, "continue")                 \
    X(286, DEFAULT, "default")                   \
    X(287, DEFINED, "defined")                   \
    X(288, DO, "do")                             \
    X(289, ELSE, "else")                         \
    X(290, ENUM, "enum")                         \
    X(291, EXIT, "exit")                         \
    X(292, FOR, "for")                           \
    X(293, FORWARD, "forward")                   \
    X(294, GOTO, "goto")                         \
    X(295, IF, "if")                             \
    X(296, NATIVE, "native")                     \
    X(297, NEW, "new")                           \
    X(298, OPERATOR, "operator")                 \
    X(299, PUBLIC, "public")                     \
    X(300, RETURN, "return")                     \
    X(301, SIZEOF, "sizeof")                     \
    X(302, SLEEP, "sleep")                       \
    X(303, STATIC, "static")                     \
    X(304, STOCK, "stock")                       \
    X(305, SWITCH, "switch")                     \
    X(306, WHILE, "while")                       \
    X(307, D_ASSERT, "#assert")                  \
    X(308, D_DEFINE, "#define")                  \
    X(309, D_ELSE, "#else")                      \
    X(310, D_EMIT, "#emit")                      \
    X(311, D_ENDIF, "#endif")                    \
    X(312, D_ENDINPUT, "#endinput")              \
    X(313, D_ENDSCRIPT, "#endscript")            \
    X(314, D_IF, "#if")                          \
    X(315, D_INCLUDE, "#include")                \
    X(316, D_PRAGMA, "#pragma")                  \
    X(317, END_STATEMENT, ";")                   \
    X(318, FORCED_END, ";")                      \
    X(319, NUMBER, "-integer value-")            \
    X(320, RATIONAL, "-rational value-")         \
    X(321, SYMBOL, "-identifier-")               \
    X(322, LABEL, "-label-")                     \
    X(323, STRING, "-string-")

enum Token : int {
#define SCRIPT_TOKEN_ENUM(code, id, text) TK_##id = code,
    SCRIPT_TOKENS(SCRIPT_TOKEN_ENUM)
#undef SCRIPT_TOKEN_ENUM
    TK_END_OF_INPUT = 324, // not a token of the source: the input has ended
    TK_END_OF_LINE = 325,  // the end of a directive's line
};

constexpr int FIRST_TOKEN = TK_MULT_ASSIGN;
constexpr int LAST_OPERATOR = TK_RANGE;
constexpr int FIRST_KEYWORD = TK_ASSERT;
constexpr int LAST_KEYWORD = TK_WHILE;
constexpr int FIRST_DIRECTIVE = TK_D_ASSERT;
constexpr int LAST_DIRECTIVE = TK_D_PRAGMA;

// The text of token codes 256..323, indexed by code - FIRST_TOKEN.
inline constexpr const char* TOKEN_TEXT[] = {
#define SCRIPT_TOKEN_TEXT(code, id, text) text,
    SCRIPT_TOKENS(SCRIPT_TOKEN_TEXT)
#undef SCRIPT_TOKEN_TEXT
};

namespace detail {
constexpr bool TokensAreDense()
{
    int expected = FIRST_TOKEN;
#define SCRIPT_TOKEN_CHECK(code, id, text) if (code != expected++) return false;
    SCRIPT_TOKENS(SCRIPT_TOKEN_CHECK)
#undef SCRIPT_TOKEN_CHECK
    return expected == TK_END_OF_INPUT;
}
} // namespace detail
static_assert(detail::TokensAreDense(), "token codes must run from 256 to 323 without gaps");

} // namespace script::compiler
