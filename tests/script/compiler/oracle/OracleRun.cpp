// Runs the oracle from the command line, for a number of programs or for a
// time, and prints every disagreement with its seed and source.
//
//   script_oracle_run --seconds 1800
//   script_oracle_run --count 5000 --seed 7 --features all,-late-globals
//   script_oracle_run --program 1234567   (one program, its source printed)
#include "script/compiler/oracle/Features.h"
#include "script/compiler/oracle/Generator.h"
#include "script/compiler/oracle/Oracle.h"
#include "script/compiler/oracle/Printer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returns 2, the status main also gives for a bad feature list, to keep a wrong command line apart
// from 1, which means a disagreement.
int Usage()
{
    std::fprintf(stderr,
                 "usage: script_oracle_run [--seed N] [--count N] [--seconds N] [--features LIST]\n"
                 "                         [--first] [--program SEED]\n"
                 "  --seed N        base seed of the run (default 1)\n"
                 "  --count N       programs to check (default 1000 unless --seconds is given)\n"
                 "  --seconds N     check programs until N seconds have passed\n"
                 "  --features LIST features to use (default \"all\"; see below)\n"
                 "  --first         stop at the first disagreement\n"
                 "  --program SEED  print and check the one program of that seed\n"
                 "features: all, none, %s; \"-name\" removes one\n",
                 oracle::FeatureNames(oracle::ALL_FEATURES).c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    uint64_t base = 1, count = 0, seconds = 0, program = 0;
    bool first = false, one = false;
    uint32_t features = oracle::ALL_FEATURES;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches none of the branches below and ends
        // in Usage, so argv[++i] stays inside the array.
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue)
            base = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--count" && hasValue)
            count = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--seconds" && hasValue)
            seconds = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--program" && hasValue) {
            program = std::strtoull(argv[++i], nullptr, 10);
            // A separate flag, because 0 is itself a possible program seed.
            one = true;
        } else if (arg == "--features" && hasValue) {
            std::string error;
            if (!oracle::ParseFeatures(argv[++i], &features, &error)) {
                std::fprintf(stderr, "script_oracle_run: %s\n", error.c_str());
                return 2;
            }
        } else if (arg == "--first")
            first = true;
        else
            return Usage();
    }
    if (one) {
        // The number is the program's seed as it stands, without ProgramSeed: the "seed" in a
        // report's first line, not the position in a run. The feature set must match that run's as
        // well. CheckProgram generates the program again, which gives the same one for the same
        // seed and features.
        std::fputs(oracle::Print(*oracle::Generate(program, features)).c_str(), stdout);
        const oracle::Verdict v = oracle::CheckProgram(program, features);
        std::printf("%s\n", v.outcome == oracle::Verdict::AGREE ? "agrees" : v.report.c_str());
        // A skipped program prints its reason and still exits with 0.
        return v.outcome == oracle::Verdict::DISAGREE ? 1 : 0;
    }
    // With --seconds alone, count stays 0 and the loop below runs until the time is up; with both
    // given, whichever limit comes first ends it.
    if (count == 0 && seconds == 0)
        count = 1000;
    const auto start = std::chrono::steady_clock::now();
    uint64_t checked = 0, skipped = 0, disagreements = 0, returned = 0, exited = 0, stopped = 0;
    for (uint64_t i = 0; count == 0 || i < count; ++i) {
        // The clock is read only between programs, so the last one may run past the limit.
        if (seconds && std::chrono::steady_clock::now() - start >= std::chrono::seconds(seconds))
            break;
        const uint64_t seed = oracle::ProgramSeed(base, i);
        const oracle::Verdict v = oracle::CheckProgram(seed, features);
        ++checked;
        if (v.outcome == oracle::Verdict::SKIPPED)
            ++skipped;
        returned += v.returned;
        exited += v.exited;
        stopped += v.stopped;
        if (v.outcome == oracle::Verdict::DISAGREE) {
            ++disagreements;
            // Positions print from 1, while ProgramSeed takes them from 0.
            std::printf("--- disagreement at program %llu of base seed %llu\n%s\n", (unsigned long long)i + 1,
                        (unsigned long long)base, v.report.c_str());
            // Shows the report at once even when stdout is buffered into a file or pipe, as a
            // timed run may go on for long.
            std::fflush(stdout);
            if (first)
                break;
        }
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Skipped programs are part of the checked count but add nothing to the host call totals.
    std::printf("%llu programs checked (%llu skipped as not comparable), %llu disagreements, %.1f s\n"
                "host calls expected to return %llu, to exit %llu, to stop with an error %llu\nfeatures %s\n",
                (unsigned long long)checked, (unsigned long long)skipped, (unsigned long long)disagreements, elapsed,
                (unsigned long long)returned, (unsigned long long)exited, (unsigned long long)stopped,
                oracle::FeatureNames(features).c_str());
    return disagreements ? 1 : 0;
}
