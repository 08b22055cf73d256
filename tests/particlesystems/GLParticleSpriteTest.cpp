// Particles drawn on the GL device, windowless: each appears as a square
// point sprite centred where its particle projects, sized by distance and
// never over 64 pixels.
#include "particles/ParticleTestSupport.h"
#include "platform/d3d/DeviceTestSupport.h"

#include "particlesystems/GroupDataSource.h"
#include "particlesystems/ParticleSystem.h"

#include <cmath>
#include <functional>

using namespace particles;
using namespace particlesystems;

namespace {

struct Sprite {
    const char* name;
    Vec3 position;
    float size;
    Vec3 colour;
    int (*channel)(D3DCOLOR);
    float centreX, centreY; // where the position projects, in pixels
    float across;           // expected width and height in pixels
};

// The run of pixels lit in `channel` along a row or a column through (x, y):
// its first pixel and its length.
std::pair<int, int> LitRun(const Frame& frame, int x, int y, bool alongRow, int (*channel)(D3DCOLOR))
{
    const int limit = alongRow ? int(frame.width) : int(frame.height);
    auto lit = [&](int i) {
        return channel(alongRow ? frame.At(UINT(i), UINT(y)) : frame.At(UINT(x), UINT(i))) > 128;
    };
    int start = alongRow ? x : y;
    while (start > 0 && lit(start - 1))
        --start;
    int end = alongRow ? x : y;
    while (end < limit && lit(end))
        ++end;
    return {start, end - start};
}

} // namespace

TEST(GLParticleSprites, AppearWhereTheParticlesAreAndNoLargerThan64)
{
    IDirect3DDevice8* device = CreateTestDevice(Backend::GL, 640, 480);
    ASSERT_NE(device, nullptr) << "no windowless GL device";

    // Camera at the origin looking along +z, 90 degrees vertical field:
    // a point (x, y, z) projects to (320 + 240 x / z, 240 - 240 y / z).
    const D3DMATRIX identity = Identity();
    const D3DMATRIX projection = Perspective(3.14159265f / 2, 4.0f / 3.0f, 1.0f, 500.0f);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);

    // Point size = 480 x size / eye distance, clamped to 64.
    const Sprite sprites[] = {
        {"red, 48 across", {0, 0, 10}, 1.0f, {1, 0, 0}, Red, 320, 240, 48},
        {"green, 429 clamped to 64", {5, 0, 10}, 10.0f, {0, 1, 0}, Green, 440, 240, 64},
        {"blue, far", {-40, 20, 100}, 10.0f, {0, 0, 1}, Blue, 224, 192, 480 * 10 / std::sqrt(12000.0f)},
    };

    TParticleSystem system(device);
    auto source = std::make_unique<TGroupDataSource>(8);
    pSelectGroup(source->GroupIndex());
    ParticleGroup& group = *pState().currentGroup;
    for (const Sprite& s : sprites) {
        Particle& p = particles::test::AddParticle(group, s.position);
        p.size = {s.size, s.size, s.size};
        p.color = s.colour;
    }
    system.SetSource(std::move(source));

    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    system.Draw();
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const Frame frame = ReadFrame(device);

    int expectedLit = 0;
    for (const Sprite& s : sprites) {
        SCOPED_TRACE(s.name);
        const int x = int(s.centreX), y = int(s.centreY);
        ASSERT_GT(s.channel(frame.At(UINT(x), UINT(y))), 128) << "no sprite at its particle";
        const auto [left, width] = LitRun(frame, x, y, true, s.channel);
        const auto [top, height] = LitRun(frame, x, y, false, s.channel);
        EXPECT_NEAR(width, s.across, 1.5);
        EXPECT_NEAR(height, s.across, 1.5);
        EXPECT_LE(width, 64);
        EXPECT_LE(height, 64);
        EXPECT_NEAR(left + width / 2.0f, s.centreX, 1.0f);
        EXPECT_NEAR(top + height / 2.0f, s.centreY, 1.0f);
        expectedLit += int(std::lround(s.across * s.across));
    }
    // Nothing else is drawn.
    int lit = 0;
    for (UINT y = 0; y < frame.height; ++y)
        for (UINT x = 0; x < frame.width; ++x)
            lit += (frame.At(x, y) & 0xFFFFFF) != 0;
    EXPECT_NEAR(lit, expectedLit, 0.05 * expectedLit);
    device->Release();
}
