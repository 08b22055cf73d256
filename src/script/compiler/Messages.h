// The compiler's numbered messages: one line per message, one list per class.
//
// Errors are 1..73, fatal errors 100..105, warnings 200..224, except 202 (an
// argument count that does not match), which is an error. A text is a
// printf format whose values the reporting code supplies in order ("%s" for
// names and tokens, "%d" for numbers). The texts are kept packed (see
// PackedText.h); MessageText expands one.
//
//   char text[MESSAGE_TEXT_SIZE];
//   MessageText(17, text, sizeof text); // "undefined symbol \"%s\""
#pragma once

#include <cstddef>

namespace script::compiler {

// X(number, text)
#define SCRIPT_ERRORS(X)                                                                        \
    X(1, "expected \"%s\", but found \"%s\"")                                                  \
    X(2, "only one statement may follow \"case\"; use a block for more")                        \
    X(3, "a variable declared here must be inside a block")                                   \
    X(4, "function \"%s\" is declared but has no body")                                        \
    X(5, "function \"main\" takes no parameters")                                              \
    X(6, "an array cannot be assigned to a single cell")                                       \
    X(7, "the assertion is false")                                                             \
    X(8, "a constant expression is needed here")                                               \
    X(9, "the size of array \"%s\" must be above zero")                                        \
    X(10, "a function or a declaration is needed here")                                        \
    X(11, "the value %d is outside the range %d to %d")                                         \
    X(12, "\"%s\" is not a function and cannot be called")                                     \
    X(13, "the script has no entry point: no public function and no \"main\"")                 \
    X(14, "\"%s\" may only be used inside a switch")                                           \
    X(15, "\"default\" must be the last case of a switch")                                     \
    X(16, "a switch may have only one \"default\"")                                            \
    X(17, "undefined symbol \"%s\"")                                                           \
    X(18, "the initial values do not fit the declared size of \"%s\"")                         \
    X(19, "label \"%s\" is used but never defined")                                            \
    X(20, "\"%s\" is not a valid name here")                                                   \
    X(21, "\"%s\" is already defined")                                                         \
    X(22, "only a variable that is not \"const\" can be changed")                              \
    X(23, "an array can only be assigned with \"=\"")                                          \
    X(24, "\"%s\" is only valid inside a loop")                                                \
    X(25, "the heading of function \"%s\" differs from its earlier declaration")               \
    X(26, "\"%s\" without a matching \"#if\"")                                                 \
    X(27, "invalid character or escape sequence")                                              \
    X(28, "\"%s\" is not an array; \"[ ]\" cannot index it")                                   \
    X(29, "invalid expression; zero is used in its place")                                     \
    X(30, "the block that starts on line %d is not closed at the end of the file")             \
    X(31, "unknown directive")                                                                 \
    X(32, "index %d is outside array \"%s\"")                                                  \
    X(33, "array \"%s\" must be indexed here")                                                 \
    X(34, "argument %d has no default value")                                                  \
    X(35, "argument %d is not of the kind its parameter takes")                                \
    X(36, "empty statement")                                                                   \
    X(37, "a closing quote or bracket is missing")                                             \
    X(38, "unexpected text after the directive")                                               \
    X(39, "\"%s\" is a constant and has no size")                                              \
    X(40, "case value %d appears twice")                                                       \
    X(41, "division by zero in a constant expression")                                         \
    X(42, "these class words cannot be combined")                                              \
    X(43, "character %d does not fit the character size of a packed string")                   \
    X(44, "a positional argument cannot follow a named one")                                   \
    X(45, "\"...\" must be the last parameter")                                                \
    X(46, "the size of array \"%s\" is unknown")                                               \
    X(47, "the array sizes do not match")                                                      \
    X(48, "the array dimensions do not match")                                                 \
    X(49, "a line continuation must be followed by another line")                              \
    X(50, "invalid case range: the first value must be below the second")                      \
    X(51, "\"%s\" is not an array; \"{ }\" cannot index it")                                   \
    X(52, "only the last dimension of an array may be left empty")                             \
    X(53, "an array has at most two dimensions")                                               \
    X(54, "closing brace without an opening one")                                              \
    X(55, "a block outside a function")                                                        \
    X(56, "\"%s\" cannot be public")                                                           \
    X(57, "a directive interrupts an unfinished statement")                                    \
    X(58, "parameter \"%s\" is given twice")                                                   \
    X(59, "parameter \"%s\" cannot have a default value")                                      \
    X(60, "a second \"#else\" for the same \"#if\"")                                           \
    X(61, "\"%s\" is not an operator that can be defined")                                     \
    X(62, "operator \"%s\" takes %d operands")                                                 \
    X(63, "invalid parameter declaration")                                                     \
    X(64, "an operator on untagged values cannot be redefined")                                \
    X(65, "the default value of parameter \"%s\" is not valid")                                \
    X(66, "the parameters of an operator must be plain values")                                \
    X(67, "a native operator needs an external name (\"= name\")")                             \
    X(68, "the rational precision must be 1 to 9 digits")                                      \
    X(69, "rational numbers are already set up differently")                                   \
    X(70, "rational numbers need \"#pragma rational\"")                                        \
    X(71, "operator \"%s\" is used before it is declared")                                     \
    X(72, "\"%s\" is a function and has no size")                                             \
    X(73, "the line is longer than %d characters")

// X is used once per entry with nothing between the uses, so the macro passed in must bring its
// own separator, such as the semicolon after a constant or a return. An entry added here gets its
// text at once, but its class only when the range in ClassOf is widened too: a message 106 would
// have a text and still be of class None. The values supplied must fit the format in kind and
// number: 103 takes none and the other five take one string each, so a number passed for a "%s"
// would be read as a pointer.
#define SCRIPT_FATALS(X)                                                                        \
    X(100, "cannot read from file \"%s\"")                                                     \
    X(101, "cannot write the output: %s")                                                       \
    X(102, "the %s is full")                                                                   \
    X(103, "out of memory")                                                                    \
    X(104, "unknown assembler instruction \"%s\"")                                             \
    X(105, "internal error: %s")

// Being in this list decides only where the text of a message comes from. Message 202 shows the
// difference: MessageText finds its text here like that of its neighbours, while ClassOf calls it
// an error. The 31 in message 200 and the 19 in message 220 are part of the texts, not values
// supplied with them, so they have to be edited by hand if those limits change. Since the texts
// are printf formats, a percent sign meant to be printed would have to be written twice. Every
// number from 200 to 224 is in use; one taken out would still be classed as a warning, but with an
// empty text.
#define SCRIPT_WARNINGS(X)                                                                      \
    X(200, "\"%s\" is longer than 31 characters and is cut")                                   \
    X(201, "constant \"%s\" is redefined")                                                     \
    X(202, "the number of arguments does not match the declaration of \"%s\"")                 \
    X(203, "\"%s\" is never used")                                                             \
    X(204, "\"%s\" is assigned a value that is never read")                                    \
    X(205, "the test is always false: the code it guards never runs")                          \
    X(206, "the test is always true")                                                          \
    X(207, "unknown \"#pragma\"")                                                              \
    X(208, "function \"%s\" returns a value here but not elsewhere")                           \
    X(209, "function \"%s\" should return a value")                                            \
    X(210, "\"%s\" may be used before it has a value")                                         \
    X(211, "an assignment inside a test: \"==\" may be meant")                                 \
    X(212, "a bitwise operator inside a test: a logical one may be meant")                     \
    X(213, "tag mismatch")                                                                     \
    X(214, "a constant is passed to parameter \"%s\", which is not \"const\"")                 \
    X(215, "the expression has no effect")                                                     \
    X(216, "a comment opens inside a comment")                                                 \
    X(217, "loose indentation")                                                                \
    X(218, "a prototype without \"forward\" while semicolons are optional")                    \
    X(219, "local \"%s\" hides a symbol of the same name")                                     \
    X(220, "the exported name \"%s\" is cut to 19 characters")                                 \
    X(221, "label \"%s\" has the name of a tag")                                               \
    X(222, "the number has more decimals than the rational precision")                         \
    X(223, "\"sizeof\" needs no parentheses around \"%s\" here")                               \
    X(224, "\"sizeof\" of \"%s\" is zero: its size is not known")

// The size counts the closing null, so a text added to the lists may have at most 127 characters;
// the present ones all stay below 80. MessageText returns the full length plus 1, which lets a
// caller notice a text that did not fit: message 17 has 21 characters and gives 22, and a result
// above the capacity means the text was too long for the buffer. The size covers the format alone.
// Once names and numbers are put in place of "%s" and "%d" the message can be longer than this, so
// the finished message needs a buffer with its own size.
constexpr int MESSAGE_TEXT_SIZE = 128; // a message text is expanded into at most this many bytes

// ClassOf picks the value and ClassWord turns it into the word to show: 17 gives Error, 103 Fatal,
// 210 Warning, 202 Error and 99 None. None has no word of its own; ClassWord answers it with an
// empty string, as it does any value it does not list, so a class added here also needs a case
// there. Error comes first and therefore has the value zero, which means that a zero-initialised
// MessageClass reads as Error and not as None. Set None explicitly where no class is known yet.
enum class MessageClass { Error, Fatal, Warning, None };

// ClassOf compares with this number before it looks at the ranges; in the other order 202 would
// fall into 200 to 224 and come back as a warning. Code that needs the class should therefore ask
// ClassOf and not test for numbers from 200 up. The constant does not affect the text, which is
// found by the number in the warning list. If the message is renumbered, the list entry and this
// constant must change together: with the constant alone set to 213, a tag mismatch would become
// an error and a wrong argument count a mere warning.
constexpr int ARGUMENT_COUNT_MESSAGE = 202; // an error numbered among the warnings

// The class of a number (None outside the three ranges).
MessageClass ClassOf(int number);
// "Error", "Fatal" or "Warning".
const char* ClassWord(MessageClass cls);
// Expands the text of message `number` into `out` (see UnpackText); an
// empty text for a number without one. Returns the full length plus 1.
size_t MessageText(int number, char* out, size_t capacity);

} // namespace script::compiler
