#include "music/Mixer.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "music/Instruments.h"

namespace content::music {
namespace {

struct Channel {
  float level;
  float reverb;  // send to the reverb, relative to the dry level
  float echo;    // send to the echo
  bool ducked;   // pumped down by each kick
};

Channel ChannelOf(Instrument instrument) {
  switch (instrument) {
    case Instrument::Kick: return {0.85f, 0.0f, 0.0f, false};
    case Instrument::Clap: return {0.45f, 0.3f, 0.0f, false};
    case Instrument::Snare: return {0.45f, 0.25f, 0.0f, false};
    case Instrument::ClosedHat: return {0.3f, 0.05f, 0.0f, false};
    case Instrument::OpenHat: return {0.22f, 0.1f, 0.0f, false};
    case Instrument::Crash: return {0.3f, 0.2f, 0.0f, false};
    case Instrument::Hit: return {1.0f, 0.35f, 0.12f, false};
    case Instrument::Riser: return {0.4f, 0.35f, 0.0f, false};
    case Instrument::Bass: return {0.5f, 0.0f, 0.0f, true};
    case Instrument::Pad: return {0.32f, 0.5f, 0.0f, true};
    case Instrument::Pluck: return {0.3f, 0.3f, 0.35f, true};
    case Instrument::Lead: return {0.38f, 0.35f, 0.3f, true};
    case Instrument::Bell: return {0.3f, 0.6f, 0.4f, false};
    case Instrument::Drone: return {0.45f, 0.25f, 0.0f, true};
  }
  return {0.0f, 0.0f, 0.0f, false};
}

// Gain curve of the kick's side chain: a fast dip after every kick that
// recovers within a quarter of a second.
std::vector<float> DuckCurve(const Score& score, int64_t frames) {
  std::vector<float> duck(frames, 1.0f);
  const int64_t length = kSampleRate / 4;
  for (const Note& n : score) {
    if (n.instrument != Instrument::Kick) continue;
    const float depth = 0.55f * n.velocity;
    for (int64_t i = 0; i < length && n.start + i < frames; ++i) {
      if (n.start + i < 0) continue;
      const float t = static_cast<float>(i) / kSampleRate;
      const float dip = std::min(1.0f, t * 200.0f) * std::exp(-t / 0.08f);
      float& g = duck[n.start + i];
      g = std::min(g, 1.0f - depth * dip);
    }
  }
  return duck;
}

// What the notes send on: the dry sum and the two effect sends.
struct Sends {
  Stereo dry, reverb, echo;
  explicit Sends(int64_t frames) : dry(frames), reverb(frames), echo(frames) {}
};

// Renders every `stride`-th note of the score from `first` on into `out`.
void RenderNotes(const Score& score, size_t first, size_t stride, const std::vector<float>& duck, Sends& out) {
  const int64_t frames = static_cast<int64_t>(out.dry.Frames());
  std::vector<float> left, right;
  for (size_t k = first; k < score.size(); k += stride) {
    const Note& note = score[k];
    const int64_t written = RenderNote(note, left, right);
    const Channel ch = ChannelOf(note.instrument);
    for (int64_t i = 0; i < written; ++i) {
      const int64_t f = note.start + i;
      if (f < 0) continue;
      if (f >= frames) break;
      const float g = ch.level * (ch.ducked ? duck[f] : 1.0f);
      const float l = left[i] * g;
      const float r = right[i] * g;
      out.dry.left[f] += l;
      out.dry.right[f] += r;
      out.reverb.left[f] += l * ch.reverb;
      out.reverb.right[f] += r * ch.reverb;
      out.echo.left[f] += l * ch.echo;
      out.echo.right[f] += r * ch.echo;
    }
  }
}

void Add(const Stereo& from, Stereo& to) {
  for (size_t f = 0; f < to.Frames(); ++f) {
    to.left[f] += from.left[f];
    to.right[f] += from.right[f];
  }
}

}  // namespace

Stereo Mix(const Score& score, int64_t frames, int64_t fadeStart, int64_t fadeEnd) {
  const std::vector<float> duck = DuckCurve(score, frames);
  // The notes are rendered on two threads, alternate notes each, into sums
  // of their own that are then added in a fixed order: the result does not
  // depend on which thread finishes first.
  Sends sends(frames), odd(frames);
  std::thread second([&] { RenderNotes(score, 1, 2, duck, odd); });
  RenderNotes(score, 0, 2, duck, sends);
  second.join();
  Add(odd.dry, sends.dry);
  Add(odd.reverb, sends.reverb);
  Add(odd.echo, sends.echo);
  Stereo& dry = sends.dry;
  Stereo& reverbSend = sends.reverb;
  Stereo& echoSend = sends.echo;

  // Echo repeats on the dotted eighth, and feed the reverb a little.
  Stereo& echoes = echoSend;
  PingPongDelay(echoes, kFramesPerBeat * 3 / 4, 0.42f, 3500.0f);
  for (int64_t f = 0; f < frames; ++f) {
    dry.left[f] += echoes.left[f];
    dry.right[f] += echoes.right[f];
    reverbSend.left[f] += echoes.left[f] * 0.3f;
    reverbSend.right[f] += echoes.right[f] * 0.3f;
  }
  Reverb(reverbSend, 0.85f, 0.35f, 1.0f, dry);
  // Nothing above the encoder's band (it keeps up to 18.7 kHz at 192 kbit/s)
  // reaches the master: what mastering measures is what the decoder plays.
  HighCut(dry, 18000.0f);

  // Master level, a low cut against rumble and offset, then the fade.
  constexpr float kMasterGain = 0.6f;
  OnePole cutL, cutR;
  cutL.SetCutoff(25.0f);
  cutR.SetCutoff(25.0f);
  for (int64_t f = 0; f < frames; ++f) {
    float g = kMasterGain;
    if (f >= fadeEnd) {
      g = 0.0f;
    } else if (f > fadeStart) {
      const float x = static_cast<float>(f - fadeStart) / static_cast<float>(fadeEnd - fadeStart);
      g = kMasterGain * (0.5f + 0.5f * std::cos(kPi * x));
    }
    dry.left[f] = cutL.High(dry.left[f]) * g;
    dry.right[f] = cutR.High(dry.right[f]) * g;
  }
  return dry;
}

}  // namespace content::music
