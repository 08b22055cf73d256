// compose-music OUT.mp3: writes the show's music to a file for listening,
// lists its sections with their start times and says how it was mastered.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "music/Arrangement.h"
#include "music/Music.h"

static int Run(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: compose-music OUT.mp3\n");
    return 2;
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
