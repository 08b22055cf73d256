#include "music/Music.h"

#include "music/Arrangement.h"
#include "music/Master.h"
#include "music/Meter.h"
#include "music/Mixer.h"
#include "music/Mp3Encoder.h"

namespace content {

namespace {

// The master's targets: streaming loudness, and a true-peak ceiling that
// leaves room for the encoder, whose quantisation noise lifts the decoded
// peaks about half a decibel above those of the samples it was given.
constexpr double kLoudness = -14.0;  // LUFS
constexpr double kCeiling = -2.0;    // dBTP

}  // namespace

bool ComposeMusic(std::vector<uint8_t>& mp3, std::string& error) { return ComposeMusic(mp3, error, nullptr); }

bool ComposeMusic(std::vector<uint8_t>& mp3, std::string& error, MusicFigures* figures) {
  using namespace music;
  const Score score = Arrange();
  // The last chord dies away with the show's final fade to black (153.4 to
  // 154.4 s); a short silence follows.
  Stereo master = Mix(score, kPieceFrames, MsToFrame(153400), MsToFrame(154600));
  const MasterFigures reached = Master(master, kLoudness, kCeiling);
  if (figures) *figures = {reached.loudness, ToDb(TruePeak(master)), reached.gainDb, reached.deepestCutDb};
  mp3.clear();
  return EncodeMp3(master.left.data(), master.right.data(), master.Frames(), kSampleRate, mp3, error);
}

}  // namespace content
