// What the overlay effects draw with: the device, the pictures, the two
// bitmap fonts and their permuters. The overlay callbacks take only the
// schedule's numbers, so they find these here. The shell fills the record in
// LoadContent and releases it in ReleaseContent: the textures in load order,
// then the first font, then the second, then the sprite batch.
#pragma once

#include "overlay/BitmapFont.h"
#include "overlay/TextPermuters.h"
#include "platform/d3d/D3D8.h"
#include "platform/d3dx/D3DX8Sprite.h"

namespace overlay {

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
    GreetPermuter greetPermuter;      // attached to greetFont; lives to the end
    CreditsPermuter creditsPermuter;  // attached to creditsFont; lives to the end

    // The sprite batch every effect draws its pictures with; made on first
    // use for `device` (see OverlaySprite) and released by the shell.
    ID3DXSprite* sprite = nullptr;
};

extern OverlayContent g_overlayContent;

// The shared sprite batch, created on the first call; null when the device
// cannot make one.
ID3DXSprite* OverlaySprite();

} // namespace overlay
