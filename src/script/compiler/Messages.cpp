/*
 * Gives a message number its class and its text. The lists of Messages.h are expanded twice, once
 * into constants packed while the program is built and once into the cases of a switch that picks
 * one of them, so a new list entry gets its text with no edit here. Classes come from fixed ranges
 * in ClassOf instead, which have to be kept in step by hand.
 */
#include "script/compiler/Messages.h"

#include "script/compiler/PackedText.h"

namespace script::compiler {

namespace {

// Fragments that recur in the message texts; each is two earlier pieces.
constexpr auto MESSAGE_PAIRS = MakePairTable(std::array{
    "e ", "th", "the", "the ", "s ", "t ", "d ", "in", "er", "an", "on", "ar", "re", "en", "is", "at",
    "or", "al", "st", "ti", "tion", "un", "fun", "func", "function", "function ", "ay", "arr", "array",
    "array ", "%s", "\"%s", "\"%s\"", " \"%s\"", "\"%s\" ", "%d", "be ", "no", "not", "not ", "is ",
    "is not ", "a ", "an ", "ed ", "ne", "ue", "val", "value", "de", "ex", "nt", "ot", "es", "ou", "ing",
    "ing ", "er ", "ma", "on ", "st ", "ca", "cas", "case", "ef", "def", "ed", "ined", "\"#", "ra", "co",
    "con", "cons", "const", "ta", "tant", "constant", "ion", "io", "ge", "um", "le", "ll", "si", "siz", "size",
    "op", "oper", "opera", "ator", "operator", "in ", "ch", "sh", "ve", "ap", "ea", "ag", "tag",
    "of", "of ", "of the ", "to", "to ", "fo", "for", "for ", "mb", "umb", "numb", "number", "me", "met",
    "meter", "pa", "par", "para", "parameter", "nd", "and ", "ith", "with", "out", "without", "us", "use",
    "used",
});

// The number becomes part of a constant's name, as in MESSAGE_17, so a number listed twice stops
// the build. MessageText must unpack with this same pair table.
#define SCRIPT_PACK_MESSAGE(number, text) constexpr auto MESSAGE_##number = PackText(text, MESSAGE_PAIRS);
SCRIPT_ERRORS(SCRIPT_PACK_MESSAGE)
SCRIPT_FATALS(SCRIPT_PACK_MESSAGE)
SCRIPT_WARNINGS(SCRIPT_PACK_MESSAGE)
#undef SCRIPT_PACK_MESSAGE

const uint8_t* PackedMessage(int number)
{
    switch (number) {
#define SCRIPT_MESSAGE_CASE(number, text) \
    case number: return MESSAGE_##number.bytes;
        SCRIPT_ERRORS(SCRIPT_MESSAGE_CASE)
        SCRIPT_FATALS(SCRIPT_MESSAGE_CASE)
        SCRIPT_WARNINGS(SCRIPT_MESSAGE_CASE)
#undef SCRIPT_MESSAGE_CASE
    default: return nullptr;
    }
}

} // namespace

MessageClass ClassOf(int number)
{
    // arguments that do not fit the parameters would make wrong calls: an
    // error, though its number lies among the warnings
    if (number == ARGUMENT_COUNT_MESSAGE)
        return MessageClass::Error;
    if (number >= 1 && number <= 73)
        return MessageClass::Error;
    if (number >= 100 && number <= 105)
        return MessageClass::Fatal;
    if (number >= 200 && number <= 224)
        return MessageClass::Warning;
    // Zero, negative numbers, the gaps 74 to 99 and 106 to 199, and everything above 224 end here.
    return MessageClass::None;
}

const char* ClassWord(MessageClass cls)
{
    switch (cls) {
    case MessageClass::Error: return "Error";
    case MessageClass::Fatal: return "Fatal";
    case MessageClass::Warning: return "Warning";
    default: return "";
    }
}

size_t MessageText(int number, char* out, size_t capacity)
{
    // A number without a text unpacks this empty one, so UnpackText gets no null pointer and the
    // caller receives a length of 1.
    static const uint8_t EMPTY[1] = { 0 };
    const uint8_t* packed = PackedMessage(number);
    return UnpackText(packed ? packed : EMPTY, MESSAGE_PAIRS.pairs.data(), out, capacity);
}

} // namespace script::compiler
