#include "platform/sound/Mp3Decoder.h"

#include "platform/sound/FSound.h"

#include "Mp3Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using soundtest::MemoryFiles;

namespace {

struct SineCase {
    int rate;
    int channels;
};

void PrintTo(const SineCase& c, std::ostream* out)
{
    *out << c.rate << " Hz, " << c.channels << " channel(s)";
}

class Mp3DecoderSine : public testing::TestWithParam<SineCase> {};

constexpr double kSeconds = 2.0;
constexpr double kFrequency = 440.0;
constexpr double kAmplitude = 0.5;
constexpr int kOutputRate = 44100;

} // namespace

// Whatever the source's rate and channels, the decoder hands out the whole
// sine as 16-bit stereo at the output rate: the right length (the encoder's
// delay and padding trimmed), the right pitch, the right level, and both
// channels alike.
TEST_P(Mp3DecoderSine, DecodesTheSineAsStereoAtTheOutputRate)
{
    const SineCase& c = GetParam();
    MemoryFiles::Clear();
    MemoryFiles::Add("sine.mp3", soundtest::EncodeSine(c.rate, c.channels, kSeconds, kFrequency, kAmplitude));

    sound::Mp3Decoder decoder;
    ASSERT_EQ(decoder.Open(MemoryFiles::Callbacks(), "sine.mp3", kOutputRate), FSOUND_ERR_NONE);

    std::vector<int16_t> pcm;
    std::vector<int16_t> chunk(2 * 1000);
    while (!decoder.AtEnd()) {
        int frames = decoder.Read(chunk.data(), 1000);
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + 2 * frames);
    }
    const size_t frames = pcm.size() / 2;
    EXPECT_NEAR(double(frames), kSeconds * kOutputRate, kOutputRate * 0.01);

    int crossings = 0;
    int peak = 0;
    int channelDifference = 0;
    // Skip the first and last 0.1 s, where the codec fades in and out.
    for (size_t i = kOutputRate / 10; i + kOutputRate / 10 < frames; ++i) {
        int left = pcm[2 * i];
        int previous = pcm[2 * (i - 1)];
        if ((previous < 0) != (left < 0))
            ++crossings;
        peak = std::max(peak, std::abs(left));
        channelDifference = std::max(channelDifference, std::abs(left - pcm[2 * i + 1]));
    }
    const double measuredSeconds = double(frames - 2 * (kOutputRate / 10)) / kOutputRate;
    EXPECT_NEAR(crossings, 2 * kFrequency * measuredSeconds, 2 * kFrequency * measuredSeconds * 0.02);
    EXPECT_NEAR(peak, kAmplitude * 32767, kAmplitude * 32767 * 0.1);
    EXPECT_LE(channelDifference, 2);

    EXPECT_GT(MemoryFiles::reads.load(), 0);
    decoder.Close();
    EXPECT_EQ(MemoryFiles::opens.load(), 1);
    EXPECT_EQ(MemoryFiles::closes.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sources, Mp3DecoderSine,
                         testing::Values(SineCase{44100, 2}, SineCase{44100, 1}, SineCase{22050, 1},
                                         SineCase{48000, 2}),
                         [](const auto& info) {
                             return std::to_string(info.param.rate) + "Hz" +
                                    (info.param.channels == 1 ? "Mono" : "Stereo");
                         });

// Rewinding after the end plays the stream again from its first sample.
TEST(Mp3Decoder, RewindStartsAgain)
{
    MemoryFiles::Clear();
    MemoryFiles::Add("sine.mp3", soundtest::EncodeSine(44100, 1, 0.5, kFrequency, kAmplitude));
    sound::Mp3Decoder decoder;
    ASSERT_EQ(decoder.Open(MemoryFiles::Callbacks(), "sine.mp3", kOutputRate), FSOUND_ERR_NONE);

    std::vector<int16_t> first(2 * 30000), second(2 * 30000);
    int firstFrames = decoder.Read(first.data(), 30000);
    ASSERT_TRUE(decoder.AtEnd());
    ASSERT_TRUE(decoder.Rewind());
    EXPECT_FALSE(decoder.AtEnd());
    int secondFrames = decoder.Read(second.data(), 30000);
    EXPECT_EQ(firstFrames, secondFrames);
    // The decoder's filter bank keeps some state across the seek, which may
    // round a sample differently; the audio is the same.
    int largest = 0;
    for (int i = 0; i < 2 * firstFrames; ++i)
        largest = std::max(largest, std::abs(first[i] - second[i]));
    EXPECT_LE(largest, 2);
}

// A seek lands on the very frame asked for: what is read from there is what
// a decoding from the start reads at that frame, whatever the source's rate.
// A seek at or past the end leaves nothing to read.
TEST_P(Mp3DecoderSine, SeeksToTheFrameAskedFor)
{
    const SineCase& c = GetParam();
    MemoryFiles::Clear();
    MemoryFiles::Add("sine.mp3", soundtest::EncodeSine(c.rate, c.channels, 1.0, kFrequency, kAmplitude));
    sound::Mp3Decoder decoder;
    ASSERT_EQ(decoder.Open(MemoryFiles::Callbacks(), "sine.mp3", kOutputRate), FSOUND_ERR_NONE);
    std::vector<int16_t> whole(2 * 2 * kOutputRate);
    const int length = decoder.Read(whole.data(), 2 * kOutputRate);
    ASSERT_TRUE(decoder.AtEnd());

    for (int frame : {length / 2, 1234, length - 1000, 0}) {
        ASSERT_TRUE(decoder.Seek(frame)) << frame;
        EXPECT_FALSE(decoder.AtEnd());
        std::vector<int16_t> part(2 * 1000);
        ASSERT_EQ(decoder.Read(part.data(), 1000), 1000) << frame;
        int largest = 0;
        for (int i = 0; i < 2 * 1000; ++i)
            largest = std::max(largest, std::abs(part[i] - whole[2 * frame + i]));
        EXPECT_LE(largest, 2) << "seek to " << frame;
    }

    for (int64_t frame : {int64_t(length), int64_t(length) + 5000, int64_t(1) << 40}) {
        ASSERT_TRUE(decoder.Seek(frame)) << frame;
        std::vector<int16_t> part(2 * 1000);
        EXPECT_EQ(decoder.Read(part.data(), 1000), 0) << frame;
        EXPECT_TRUE(decoder.AtEnd());
    }
    EXPECT_FALSE(decoder.Seek(-1));
}
