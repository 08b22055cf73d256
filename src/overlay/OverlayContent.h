// What the overlay effects draw with: the device, the pictures, the two
// bitmap fonts with their permuters, the shared sprite batch and the
// intro's progress. The show owns one; its start-up fills it and its
// shutdown releases it (the textures in load order, then the first font,
// then the second, then the sprite batch). Every effect is handed it.
#pragma once

#include "overlay/BitmapFont.h"
#include "overlay/TextPermuters.h"
#include "platform/d3d/D3D8.h"
#include "platform/d3dx/D3DX8Sprite.h"

namespace overlay {

// The intro's progress, kept for the whole show and never reset, so the
// intro plays once: phase counts the intro's parts (4 and later: the
// closing swarm on black), step the sprite counts within the current part.
struct IntroState {
    int phase = 0;
    int step = 0;
};

struct OverlayContent {
    IDirect3DDevice8* device = nullptr;
    IDirect3DTexture8* white = nullptr;        // "data/white.tga": colour layers
    IDirect3DTexture8* logo = nullptr;         // "data/kvarno-logo.jpg": the intro's title
    IDirect3DTexture8* tessu = nullptr;        // "data/kvarno-tessu.jpg": the intro's backdrop
    IDirect3DTexture8* logoSprite1 = nullptr;  // "data/logokloentti1.tga"
    IDirect3DTexture8* logoSprite2 = nullptr;  // "data/logokloentti2.tga"
    IDirect3DTexture8* emblem = nullptr;       // "data/tahtain.tga": the greetings emblem
    IDirect3DTexture8* pictures[3] = {};       // "data/kasi0.jpg", "data/kasi1.jpg", "data/gsod.jpg"
    D3DSURFACE_DESC logoDescription = {};
    D3DSURFACE_DESC emblemDescription = {};

    BitmapFont greetFont;     // "data/font1.tga": the greeting line
    BitmapFont creditsFont;   // "data/font2.tga": the credits
    GreetPermuter greetPermuter;      // attached to greetFont
    CreditsPermuter creditsPermuter;  // attached to creditsFont

    // The sprite batch every effect draws its pictures with; made on first
    // use for `device` (see OverlaySprite) and released with the rest.
    ID3DXSprite* sprite = nullptr;

    IntroState intro;
};

// The content's sprite batch, created on the first call; null when the
// device cannot make one (or there is no device).
ID3DXSprite* OverlaySprite(OverlayContent& content);

} // namespace overlay
