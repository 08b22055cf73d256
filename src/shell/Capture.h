// Offline capture: the show rendered windowless, clocked by frame number, to
// a video with the music (through ffmpeg) or to one PNG per frame.
//
// The output is chosen by the name given to --capture: a name ending in
// ".mp4", ".mkv", ".webm" or ".mov" is a video; anything else is a directory
// that receives "frame_000000.png" and on. --fps, --size, --from and --to
// set the rate, the size and the time range. A progress bar goes to a
// terminal on standard error.
#pragma once

#include "shell/CommandLine.h"
#include "shell/Failure.h"

#include <optional>

namespace shell {

struct Show;

// Plays the loaded show on a frame clock and writes every frame of the
// range; a RunFailure when the output cannot be written.
std::optional<Failure> RunCapture(Show& show, const ShowOptions& options);

} // namespace shell
