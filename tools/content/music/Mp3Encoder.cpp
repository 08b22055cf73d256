#include "music/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>

namespace content::music {
namespace {

struct LameCloser {
  void operator()(lame_global_flags* gf) const { lame_close(gf); }
};

}  // namespace

bool EncodeMp3(const float* left, const float* right, size_t frames, int sampleRate, std::vector<uint8_t>& mp3,
               std::string& error) {
  std::unique_ptr<lame_global_flags, LameCloser> gf(lame_init());
  if (!gf) {
    error = "cannot create the MP3 encoder";
    return false;
  }
  lame_set_in_samplerate(gf.get(), sampleRate);
  lame_set_out_samplerate(gf.get(), sampleRate);
  lame_set_num_channels(gf.get(), 2);
  lame_set_mode(gf.get(), JOINT_STEREO);
  lame_set_VBR(gf.get(), vbr_off);
  lame_set_brate(gf.get(), 192);
  lame_set_quality(gf.get(), 5);
  lame_set_bWriteVbrTag(gf.get(), 1);
  if (lame_init_params(gf.get()) < 0) {
    error = "the MP3 encoder rejected its settings";
    return false;
  }

  // The encoder's constant-rate settings scale the input down (by 0.97) to
  // leave room for its own overshoot. The master has left that room already,
  // so the samples are raised by as much beforehand: the decoded stream has
  // the loudness and peaks the master was measured at.
  const float undo = 1.0f / lame_get_scale(gf.get());

  const size_t firstByte = mp3.size();
  constexpr size_t kChunk = 8192;
  std::vector<unsigned char> out(kChunk * 5 / 4 + 7200);
  std::vector<float> chunkL(kChunk), chunkR(kChunk);
  for (size_t done = 0; done < frames;) {
    const size_t n = std::min(kChunk, frames - done);
    for (size_t i = 0; i < n; ++i) {
      chunkL[i] = left[done + i] * undo;
      chunkR[i] = right[done + i] * undo;
    }
    const int bytes = lame_encode_buffer_ieee_float(gf.get(), chunkL.data(), chunkR.data(), static_cast<int>(n),
                                                    out.data(), static_cast<int>(out.size()));
    if (bytes < 0) {
      error = "MP3 encoding failed (code " + std::to_string(bytes) + ")";
      return false;
    }
    mp3.insert(mp3.end(), out.begin(), out.begin() + bytes);
    done += n;
  }
  const int bytes = lame_encode_flush(gf.get(), out.data(), static_cast<int>(out.size()));
  if (bytes < 0) {
    error = "MP3 encoding failed at the end (code " + std::to_string(bytes) + ")";
    return false;
  }
  mp3.insert(mp3.end(), out.begin(), out.begin() + bytes);

  // The stream began with a placeholder frame; it becomes the info frame now
  // that the length is known.
  const size_t tagSize = lame_get_lametag_frame(gf.get(), out.data(), out.size());
  if (tagSize > out.size() || firstByte + tagSize > mp3.size()) {
    error = "cannot write the MP3 info frame";
    return false;
  }
  std::copy(out.begin(), out.begin() + tagSize, mp3.begin() + firstByte);
  return true;
}

}  // namespace content::music
