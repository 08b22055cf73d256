// Start-up and shutdown of the player.
//
// ShowMain is the whole program: it reads the command line, finds the
// archive (appended to the executable, else "kvarno.dat", or --data), opens
// the music, asks the display question, creates the window and the device,
// loads the content, plays the schedule and releases everything in order.
// Every start-up failure shows a box and ends the process with its exit
// code: 1 archive, sound or texture; 5 window or device, or Cancel; 10 the
// question cannot be shown; 20 a scene file; 2 a bad command line.
#pragma once

namespace shell {

int ShowMain(int argc, char** argv);

// Releases the device and the window, reports `message` on the debugger
// output and in a box captioned with the title, and exits with code 5.
[[noreturn]] void FatalError(const char* message);

// Loads the worlds, textures and fonts of the show; ends the process on a
// failure. ReleaseContent releases whatever LoadContent created, in order.
void LoadContent();
void ReleaseContent();

} // namespace shell
