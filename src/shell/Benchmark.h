// The --benchmark run: every section played windowless as fast as it
// renders, without sound, on a 60 frames-per-second timeline. Prints the
// time from process start to the first presented frame and each section's
// frames per second on standard output.
#pragma once

#include "shell/CommandLine.h"
#include "shell/Failure.h"

#include <chrono>
#include <optional>

namespace shell {

struct Show;

// When the run began: the process's own start, as far as it can be read,
// and the moment main was entered. Note it first thing in main.
struct BenchmarkStart {
    std::chrono::steady_clock::time_point mainEntered;
    double beforeMainMs = 0.0;  // from the process's start to mainEntered

    static BenchmarkStart Now();
};

// Plays the loaded show (or the --from/--to range) and prints the figures;
// a RunFailure when they cannot be written.
std::optional<Failure> RunBenchmark(Show& show, const ShowOptions& options, const BenchmarkStart& start);

} // namespace shell
