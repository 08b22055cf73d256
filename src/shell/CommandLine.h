// The player's command line.
//
// With no arguments the player asks the full-screen question and plays the
// show with sound, clocked by the music. The options answer the question
// beforehand, play or capture only part of the show, at another size,
// capture the show offline, benchmark it or pick another archive.
// ParseCommandLine fills a ShowOptions; on a bad command line it returns false
// and a message for the user (the player then exits with status 2), and so
// does CheckTimeRange for a range that misses the show.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

enum class DisplayChoice { Ask, Window, Fullscreen };

struct ShowOptions {
    DisplayChoice display = DisplayChoice::Ask;
    std::string capture;   // output video file or PNG directory; empty = play live
    int fps = 60;          // capture frame rate
    int width = 640;       // output size
    int height = 480;
    bool sizeGiven = false; // --size was given: live play renders at that size too
    int fromMs = 0;        // time range in show milliseconds
    int toMs = -1;         // -1 = to the end of the show
    bool benchmark = false;
    std::string dataFile;  // archive to read instead of the appended one
    bool noSound = false;
    bool help = false;
    bool version = false;
};

bool ParseCommandLine(int argc, const char* const* argv, ShowOptions& options, std::string& error);

// Refuses a --from at or past the show's end, `showEndMs`: no frame of the
// show lies there.
bool CheckTimeRange(const ShowOptions& options, int32_t showEndMs, std::string& error);

// The text printed by --help.
const char* UsageText();

} // namespace shell
