// Colour fades and full-screen pictures.
#include "overlay/OverlayEffects.h"

namespace overlay {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr float kWhiteSize = 8.0f;  // "data/white.tga" is 8 x 8

} // namespace

// Stretches the texture by scaling its own size up to the virtual screen: the 8 x 8 white texture
// gets a scale of 80 by 60.
void DrawTintedFullscreen(OverlayContent& content, uint32_t colour, int32_t alpha, IDirect3DTexture8* texture,
                          float width, float height)
{
    ID3DXSprite* sprite = OverlaySprite(content);
    if (!sprite)
        return;
    const D3DXVECTOR2 scale(640.0f / width, 480.0f / height);
    sprite->Begin();
    // The colour's top byte must be zero, because it is OR-ed in beside the opacity: alpha 128
    // with 0xFFFFFF gives 0x80FFFFFF.
    sprite->Draw(texture, nullptr, &scale, nullptr, 0.0f, nullptr, (uint32_t(alpha & 0xFF) << 24) | colour);
    sprite->End();
}

void OverlayFadeFrom(OverlayContent& content, uint32_t, int32_t t, int32_t, int32_t length, int32_t colour, int32_t,
                     int32_t)
{
    // The length test also keeps the division below from dividing by zero. With length 1000 the
    // layer has alpha 255 at t = 0 and 128 at t = 500, and is no longer drawn from t = 1000.
    if (length > 0 && t < length)
        DrawTintedFullscreen(content, uint32_t(colour), 255 - int32_t(t * 255.0 / length), content.white, kWhiteSize,
                             kWhiteSize);
}

void OverlayFadeTo(OverlayContent& content, uint32_t, int32_t t, int32_t d, int32_t length, int32_t colour, int32_t,
                   int32_t)
{
    // The subtraction is done in 64 bits so that extreme schedule values cannot overflow. With d =
    // 10000 and length 2000, alpha is 0 at t = 8000, 127 at 9000 and 255 at 10000.
    if (length > 0 && int64_t(t) >= int64_t(d) - length)
        DrawTintedFullscreen(content, uint32_t(colour), int32_t((double(t) - d + length) * 255.0 / length),
                             content.white, kWhiteSize, kWhiteSize);
}

void OverlayFadeFromTo(OverlayContent& content, uint32_t now, int32_t t, int32_t d, int32_t fromLength,
                       int32_t fromColour, int32_t toLength, int32_t toColour)
{
    OverlayFadeFrom(content, now, t, d, fromLength, fromColour, 0, 0);
    // Drawn second, so where the two fades overlap in time the closing colour lies over the
    // opening one.
    OverlayFadeTo(content, now, t, d, toLength, toColour, 0, 0);
}

void OverlayPicture(OverlayContent& content, uint32_t now, int32_t t, int32_t d, int32_t index,
                    int32_t fromWhiteLength, int32_t toLength, int32_t toColour)
{
    // The pictures are drawn at the sizes they were made for.
    static constexpr float kSizes[3] = {512.0f, 512.0f, 256.0f};
    // An index outside the table draws no picture, but the fades below still run.
    if (index >= 0 && index < 3)
        DrawTintedFullscreen(content, kWhite, 255, content.pictures[index], kSizes[index], kSizes[index]);
    OverlayFadeFrom(content, now, t, d, fromWhiteLength, int32_t(kWhite), 0, 0);
    OverlayFadeTo(content, now, t, d, toLength, toColour, 0, 0);
}

} // namespace overlay
