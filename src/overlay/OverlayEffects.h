// The schedule's overlay effects, drawn after a section's world in the same
// scene, on a virtual 640 x 480 screen.
//
// Every effect is an OverlayCallback: (content, now, t, d, a1, a2, a3, a4)
// with `content` what it draws with, `now` the millisecond clock the moving
// text follows this frame, t the milliseconds since the section's start, d
// the section's length and a1..a4 the schedule row's arguments. Colours are
// 0xRRGGBB. Effects must be called inside a scene; without a device in the
// content they draw nothing.
//
// Arguments:
//   OverlayIntro       none
//   OverlayFadeFrom    fade length, colour the section starts in
//   OverlayFadeTo      fade length, colour the section ends in
//   OverlayFadeFromTo  from length, from colour, to length, to colour
//   OverlayPicture     picture (0 kasi0, 1 kasi1, 2 gsod), length of the
//                      fade from white, to length, to colour
//   OverlayGreetings   as OverlayFadeFromTo
//   OverlayCredits     as OverlayFadeFromTo
// A fade length of 0 (or less) disables that fade.
#pragma once

#include "overlay/OverlayContent.h"
#include "platform/d3d/D3D8.h"

#include <cstdint>

namespace overlay {

using OverlayCallback = void (*)(OverlayContent& content, uint32_t now, int32_t t, int32_t d, int32_t a1, int32_t a2,
                                 int32_t a3, int32_t a4);

void OverlayIntro(OverlayContent& content, uint32_t now, int32_t t, int32_t d, int32_t a1, int32_t a2, int32_t a3,
                  int32_t a4);
void OverlayFadeFrom(OverlayContent& content, uint32_t now, int32_t t, int32_t d, int32_t length, int32_t colour,
                     int32_t a3, int32_t a4);
void OverlayFadeTo(OverlayContent& content, uint32_t now, int32_t t, int32_t d, int32_t length, int32_t colour,
                   int32_t a3, int32_t a4);
void OverlayFadeFromTo(OverlayContent& content, uint32_t now, int32_t t, int32_t d, int32_t fromLength,
                       int32_t fromColour, int32_t toLength, int32_t toColour);
void OverlayPicture(OverlayContent& content, uint32_t now, int32_t t, int32_t d, int32_t index,
                    int32_t fromWhiteLength, int32_t toLength, int32_t toColour);
void OverlayGreetings(OverlayContent& content, uint32_t now, int32_t t, int32_t d, int32_t a1, int32_t a2, int32_t a3,
                      int32_t a4);
void OverlayCredits(OverlayContent& content, uint32_t now, int32_t t, int32_t d, int32_t a1, int32_t a2, int32_t a3,
                    int32_t a4);

// Draws the whole texture (width x height pixels) stretched over the screen,
// modulated by colour with the low 8 bits of alpha as its opacity.
void DrawTintedFullscreen(OverlayContent& content, uint32_t colour, int32_t alpha, IDirect3DTexture8* texture,
                          float width, float height);

} // namespace overlay
