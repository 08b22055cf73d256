/*
 * Turns a comma list of feature names into a bit set and back. Both directions use the NAMES
 * table, so what FeatureNames writes can be read by ParseFeatures.
 */
#include "script/compiler/oracle/Features.h"

#include <sstream>

namespace oracle {

namespace {

struct Named {
    const char* name;
    uint32_t bit;
};

// A new feature needs a row here to be named at all; the row order is the order FeatureNames
// prints.
constexpr Named NAMES[] = {
    { "late-globals", LATE_GLOBALS },
    { "for-constant-false", FOR_CONSTANT_FALSE },
    { "two-dimensions", TWO_DIMENSIONS },
    { "references", REFERENCES },
    { "defaults", DEFAULTS },
    { "switches", SWITCHES },
    { "static-locals", STATIC_LOCALS },
    { "exits", EXITS },
    { "zero-divisors", ZERO_DIVISORS },
    { "side-effects", SIDE_EFFECTS },
    { "call-before-definition", CALL_BEFORE_DEFINITION },
    { "array-parameters", ARRAY_PARAMETERS },
    { "array-copies", ARRAY_COPIES },
    { "public-variables", PUBLIC_VARIABLES },
    { "named-arguments", NAMED_ARGUMENTS },
    { "constants", CONSTANTS },
    { "layout", LAYOUT },
    { "conditionals", CONDITIONALS },
    { "assertions", ASSERTIONS },
    { "jumps", JUMPS },
};

} // namespace

// Words act one after another on `set`, so "all,-jumps" gives everything but jumps. The output is
// written only when the whole list is good.
bool ParseFeatures(const std::string& text, uint32_t* features, std::string* error)
{
    uint32_t set = 0;
    std::stringstream in(text);
    std::string word;
    while (std::getline(in, word, ',')) {
        // Skips the gaps in "a,,b"; an empty text gives the empty set.
        if (word.empty())
            continue;
        const bool remove = word[0] == '-';
        const std::string name = remove ? word.substr(1) : word;
        uint32_t bits = 0;
        if (name == "all")
            bits = ALL_FEATURES;
        else if (name != "none") {
            for (const Named& n : NAMES)
                if (name == n.name)
                    bits = n.bit;
            // Bits still 0 mean that no row matched. "none" also gives 0 but does not come this
            // way.
            if (!bits) {
                *error = "unknown feature \"" + name + "\" (known: all, none, " + FeatureNames(ALL_FEATURES) + ")";
                return false;
            }
        }
        set = remove ? set & ~bits : set | bits;
    }
    *features = set;
    return true;
}

std::string FeatureNames(uint32_t features)
{
    std::string out;
    for (const Named& n : NAMES)
        if (features & n.bit)
            out += (out.empty() ? "" : ",") + std::string(n.name);
    return out.empty() ? "none" : out;
}

} // namespace oracle
