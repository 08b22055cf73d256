#include "music/Music.h"

#include "music/Arrangement.h"
#include "music/Mixer.h"
#include "music/Mp3Encoder.h"

namespace content {

bool ComposeMusic(std::vector<uint8_t>& mp3, std::string& error) {
  using namespace music;
  const Score score = Arrange();
  // The last chord dies away with the show's final fade to black (153.4 to
  // 154.4 s); a short silence follows.
  const Stereo master = Mix(score, kPieceFrames, MsToFrame(153400), MsToFrame(154600));
  mp3.clear();
  return EncodeMp3(master.left.data(), master.right.data(), master.Frames(), kSampleRate, mp3, error);
}

}  // namespace content
