// One round of the oracle: generate a program from a seed, work out what
// its host calls must return, compile it with the default options, "-d3" and
// "-d0", run each image in the machine and compare.
//
//   Verdict v = CheckProgram(seed, features);
//   if (v.outcome == Verdict::DISAGREE) puts(v.report.c_str());
#pragma once

#include <cstdint>
#include <string>

namespace oracle {

struct Verdict {
    enum Outcome {
        AGREE,
        SKIPPED,  // not comparable (see Expectation::determinate, or an over-long line)
        DISAGREE, // the report says where: seed, source, expected and actual results
    };
    Outcome outcome = AGREE;
    std::string report;
    // The host calls' expected ends: returned, "exit", stopped with an error.
    int returned = 0, exited = 0, stopped = 0;
};

Verdict CheckProgram(uint64_t seed, uint32_t features);

// The seed of program `index` of a run that starts from `base`.
uint64_t ProgramSeed(uint64_t base, uint64_t index);

} // namespace oracle
