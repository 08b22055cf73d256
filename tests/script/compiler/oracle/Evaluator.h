// Runs a generated program's tree directly: what each host call of the
// program must return. It shares nothing with the compiler or the machine;
// it follows the language's rules on the tree (evaluation order: operands
// left to right, call arguments last to first, an assignment's target
// before its value; cells that wrap around; floored division).
#pragma once

#include "script/compiler/oracle/Program.h"

#include <cstdint>
#include <string>
#include <vector>

namespace oracle {

struct CallResult {
    int code = 0;      // 0, or the machine's stop code (1 for "exit", 11 for a division by zero)
    int32_t value = 0; // the returned value; for "exit", the value it gave

    bool operator==(const CallResult& other) const
    {
        // after a failed assertion the value is whatever the test left
        return code == other.code && (code > 1 || value == other.value);
    }
};

struct Expectation {
    // False when the program reaches a case the language leaves open (the
    // smallest cell divided by -1) or runs longer than the step budget; such
    // a program is not compared.
    bool determinate = true;
    std::string why;
    std::vector<CallResult> calls; // one per host call, in order
};

// `checks`: whether the image has run-time checks (debug level bit 0), which
// decide whether "assert" runs.
Expectation Evaluate(const Program& program, bool checks, uint64_t stepBudget = 400000);

} // namespace oracle
