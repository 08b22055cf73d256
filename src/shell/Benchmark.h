// The --benchmark run: every section played windowless as fast as it
// renders, without sound, on a 60 frames-per-second timeline. Prints the
// time from process start to the first presented frame and each section's
// frames per second.
#pragma once

namespace shell {

// Notes the moment the run began; call first thing in main.
void StartBenchmarkClock();

// Plays the schedule (or the --from/--to range) and prints the figures.
void RunBenchmark();

} // namespace shell
