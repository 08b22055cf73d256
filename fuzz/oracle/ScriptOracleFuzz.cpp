// The script oracle as a fuzz target: the input picks the seed of one
// generated program (its first 8 bytes, the rest mixed in), which is
// compiled three ways, run, and compared with the evaluator. A disagreement
// prints its report (seed, source, expected and actual results) and traps.
//
// ORACLE_FEATURES limits the generator (default: every feature). With a
// libFuzzer build, `fuzz_script_oracle -max_total_time=1800` runs it for 30
// minutes; any build can run `script_oracle_run --seconds 1800` instead.
#include "script/compiler/oracle/Features.h"
#include "script/compiler/oracle/Oracle.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

uint32_t Features()
{
    static const uint32_t features = [] {
        uint32_t set = oracle::ALL_FEATURES;
        std::string error;
        if (const char* text = std::getenv("ORACLE_FEATURES"); text && !oracle::ParseFeatures(text, &set, &error)) {
            std::fprintf(stderr, "fuzz_script_oracle: %s\n", error.c_str());
            std::abort();
        }
        return set;
    }();
    return features;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint64_t seed = 0;
    for (size_t i = 0; i < size; ++i)
        seed = i < 8 ? seed | uint64_t(data[i]) << (8 * i) : (seed ^ data[i]) * 0x100000001B3ull;
    const oracle::Verdict verdict = oracle::CheckProgram(seed, Features());
    if (verdict.outcome == oracle::Verdict::DISAGREE) {
        std::fprintf(stderr, "%s\n", verdict.report.c_str());
        __builtin_trap();
    }
    return 0;
}
