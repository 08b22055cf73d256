// compose-music OUT.mp3: writes the show's music to a file for listening,
// lists its sections with their start times and says how it was mastered.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "ToolCommandLine.h"
#include "music/Arrangement.h"
#include "music/Music.h"

namespace {

const tools::ToolUsage USAGE = {
    "compose-music",
    "usage: compose-music OUT.mp3\n",
    "Writes the show's music to OUT.mp3 and lists its sections with their start\n"
    "times and how it was mastered.\n",
    2, // usage error
    1, // standard output cannot be written
};

}  // namespace

static int Run(int argc, char** argv) {
  if (const int status = tools::AnswerHelpOrVersion(USAGE, argc, argv); status >= 0) {
    return status;
  }
  if (argc < 2) {
    return tools::RefuseCommandLine(USAGE, "no OUT.mp3 given");
  }
  if (argv[1][0] == '-') {
    return tools::RefuseCommandLine(USAGE, "unknown option \"" + std::string(argv[1]) + "\"");
  }
  if (argc > 2) {
    return tools::RefuseCommandLine(USAGE, "unexpected argument \"" + std::string(argv[2]) + "\" after OUT.mp3");
  }
  std::vector<uint8_t> mp3;
  std::string error;
  content::MusicFigures master{};
  if (!content::ComposeMusic(mp3, error, &master)) {
    std::fprintf(stderr, "compose-music: %s\n", error.c_str());
    return 1;
  }
  FILE* file = std::fopen(argv[1], "wb");
  if (!file) {
    std::fprintf(stderr, "compose-music: cannot create %s\n", argv[1]);
    return 1;
  }
  const bool written = std::fwrite(mp3.data(), 1, mp3.size(), file) == mp3.size();
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "compose-music: cannot write %s\n", argv[1]);
    return 1;
  }
  for (const content::music::Section& section : content::music::Sections()) {
    std::printf("%8.3f s  %s\n", section.startMs / 1000.0, section.mood);
  }
  std::printf("master: %+.2f dB to %.2f LUFS, true peak %.2f dBTP, limiter down to %.2f dB\n", master.gainDb,
              master.loudness, master.truePeakDb, master.deepestCutDb);
  std::printf("%s: %zu bytes\n", argv[1], mp3.size());
  return 0;
}

// Nothing here is meant to throw; should anything escape all the same, the
// run ends with a message and the failure status instead of an abort.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "compose-music: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "compose-music: an unexpected failure\n");
  }
  return 1;
}
