// Pieces of the night city shared by the full-screen pictures: the sky, the
// halo around the moon, the skyline with its lit windows, and the fog.
#pragma once

#include "Canvas.h"

#include <cstdint>

namespace content {

// A night sky from `top` at the top to `horizonColour` at row `horizon`,
// with faint high cloud and stars above the horizon.
void PaintSky(Canvas& canvas, float horizon, Colour top, Colour horizonColour, uint32_t seed);

// A moon of radius r at (cx, cy) with the ring of light around it.
void PaintMoonHalo(Canvas& canvas, float cx, float cy, float r, float ringRadius, float strength);

// One layer of buildings standing on row `base`, up to `maxHeight` tall,
// in `body` colour; `lit` is the share of windows that are lit.
void PaintSkyline(Canvas& canvas, float base, float maxHeight, Colour body, float lit, float scale, uint32_t seed);

// A band of ground fog of the given colour around row y.
void PaintFog(Canvas& canvas, float y, float thickness, Colour colour, float strength, uint32_t seed);

} // namespace content
