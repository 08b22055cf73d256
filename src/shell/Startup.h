// The player's process entry.
//
// ShowMain is the whole program: it reads the command line, builds the show
// (the archive appended to the executable, else "kvarno.dat", or --data;
// the music; the display question, the window and the device; the content)
// and hands it to one driver: live play, capture or benchmark. A failure on
// the way goes to Fail, which reports it, releases the show and gives the
// exit code: 1 archive, sound or picture; 5 window or device, or Cancel;
// 10 the question cannot be shown; 20 a scene file; 2 a bad command line.
#pragma once

#include "shell/CommandLine.h"
#include "shell/Failure.h"

#include <optional>

namespace shell {

struct Show;

int ShowMain(int argc, char** argv);

// The start-up steps in order, up to a show ready for its first frame.
// Capture and benchmark runs (windowless) take no music, question or window.
std::optional<Failure> StartShow(Show& show, const ShowOptions& options);

} // namespace shell
