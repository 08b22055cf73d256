// The language features the generator may use, as a set of bits.
//
// Features are named on the command line and in ORACLE_FEATURES as a comma
// list applied left to right: "all", "none", a name to add, "-name" to
// remove (for example "all,-late-globals").
#pragma once

#include <cstdint>
#include <string>

namespace oracle {

enum Feature : uint32_t {
    LATE_GLOBALS = 1u << 0,         // globals declared below functions that use them
    FOR_CONSTANT_FALSE = 1u << 1,   // "for" loops whose test is the constant 0
    TWO_DIMENSIONS = 1u << 2,       // two-dimensional arrays
    REFERENCES = 1u << 3,           // reference parameters
    DEFAULTS = 1u << 4,             // default arguments, "_" and left-out arguments
    SWITCHES = 1u << 5,             // switch with values, lists and ranges
    STATIC_LOCALS = 1u << 6,        // static locals that keep their value between calls
    EXITS = 1u << 7,                // "exit" in the middle of a call
    ZERO_DIVISORS = 1u << 8,        // divisors that may be 0 at run time (error 11)
    SIDE_EFFECTS = 1u << 9,         // assignments and ++/-- inside expressions
    CALL_BEFORE_DEFINITION = 1u << 10, // functions defined below their callers
    ARRAY_PARAMETERS = 1u << 11,    // array parameters, sized and unsized
    ARRAY_COPIES = 1u << 12,        // whole-array assignment
    PUBLIC_VARIABLES = 1u << 13,    // "public" global variables
    NAMED_ARGUMENTS = 1u << 14,     // ".name = value" arguments
    CONSTANTS = 1u << 15,           // "const", "#define" and "enum" names
    LAYOUT = 1u << 16,              // continued lines, left-out semicolons, comments
    CONDITIONALS = 1u << 17,        // "#if", "#else", "#endif" around statements
    ASSERTIONS = 1u << 18,          // "assert" (checked with run-time checks only)
    JUMPS = 1u << 19,               // "goto" a label before the function's last "return"
    ALL_FEATURES = (1u << 20) - 1,
};

// The set named by `text`; false (and *error set) on an unknown name.
bool ParseFeatures(const std::string& text, uint32_t* features, std::string* error);

// The names of the set, comma-separated ("none" for the empty set).
std::string FeatureNames(uint32_t features);

} // namespace oracle
