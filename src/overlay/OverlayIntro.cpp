// The intro: the backdrop picture, the title fading in, and swarms of
// spinning logo sprites that thin out and build up in six steps per phase.
#include "overlay/OverlayEffects.h"
#include "platform/os/Random.h"

#include <algorithm>
#include <cmath>

namespace overlay {

namespace {

constexpr int kSteps = 6;
constexpr int32_t kStepTimes[kSteps] = {11, 661, 1300, 1729, 2159, 2600};  // ms into a phase
constexpr int32_t kPhaseLength = 3007;
constexpr int32_t kTitleFade = 3018;  // the title fades in over this, from this time on
constexpr D3DCOLOR kSpriteColour = 0x80FFFFFF;

void DrawBackground(const OverlayContent& content, ID3DXSprite* sprite, int32_t t, int phase)
{
    const D3DXVECTOR2 scale(640.0f / float(content.logoDescription.Width),
                            480.0f / float(content.logoDescription.Height));
    if (phase == 0 || phase == 1)
        sprite->Draw(content.tessu, nullptr, &scale, nullptr, 0.0f, nullptr, 0xFFFFFFFF);
    if (phase == 1) {
        const int32_t alpha = std::clamp<int32_t>((t - kTitleFade) * 255 / kTitleFade, 0, 255);
        sprite->Draw(content.logo, nullptr, &scale, nullptr, 0.0f, nullptr, (D3DCOLOR(alpha) << 24) | 0xFFFFFF);
    } else if (phase == 2 || phase == 3) {
        sprite->Draw(content.logo, nullptr, &scale, nullptr, 0.0f, nullptr, 0xFFFFFFFF);
    }
}

void DrawSwarm(const OverlayContent& content, ID3DXSprite* sprite, int32_t t, IntroState& state)
{
    if (t >= kStepTimes[state.step] + state.phase * kPhaseLength)
        ++state.step;

    // The same positions every frame: the sprites spin and breathe in place.
    os::SeedRandom(1);
    const int count = state.phase % 2 ? state.step * 8 : (kSteps - state.step) * 10;
    IDirect3DTexture8* image = ((state.phase + 1) / 2) % 2 ? content.logoSprite2 : content.logoSprite1;
    const D3DXVECTOR2 centre(64.0f, 64.0f);
    for (int i = 0; i < count; ++i) {
        const double s = std::sin((i * 0.0001 + 0.002) * (t + 100.0 * i)) + 2.0;
        const double h = s * 32.0;
        const int y = os::Random() % 480;
        const int x = os::Random() % 640;
        const D3DXVECTOR2 scale{float(s), float(s)};
        const D3DXVECTOR2 at{float(x - h), float(y - h)};
        sprite->Draw(image, nullptr, &scale, &centre, float(0.1 * i + 0.001 * t), &at, kSpriteColour);
    }

    if (state.step >= kSteps) {
        ++state.phase;
        state.step = 0;
    }
}

} // namespace

void OverlayIntro(OverlayContent& content, uint32_t, int32_t t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    ID3DXSprite* sprite = OverlaySprite(content);
    if (!sprite)
        return;
    IntroState& state = content.intro;
    sprite->Begin();
    DrawBackground(content, sprite, t, state.phase);

    // The swarm reseeds the shared generator; hand its other users a state
    // that still moves on from frame to frame.
    const int saved = os::Random();
    if (state.step >= kSteps) {
        ++state.phase;
        state.step = 0;
    } else {
        DrawSwarm(content, sprite, t, state);
    }
    os::SeedRandom(uint32_t(saved));
    sprite->End();
}

} // namespace overlay
