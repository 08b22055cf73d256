// The sprite object: draws textured, coloured 2D quads in back-buffer pixels.
//
//   ID3DXSprite* sprite;
//   D3DXCreateSprite(device, &sprite);
//   sprite->Begin();
//   sprite->Draw(texture, nullptr, &scale, &centre, angle, &position, 0x80FFFFFF);
//   sprite->End();
//   sprite->Release();
//
// Draw maps the source rectangle (null: the whole level 0) to a quad of its
// size with its top-left corner at the origin, then scales it about the
// origin, rotates it by `rotation` radians about `rotationCenter` (positive
// turns clockwise on screen, since y points down) and moves it by
// `translation`; null vectors mean scale 1 and zero centre and translation.
// The texture is modulated by `colour`, alpha included, and blended over the
// frame (source alpha, inverse source alpha); texels map one to one onto
// pixels when unscaled and unrotated.
//
// Begin saves every device state the sprite changes (blending, alpha test,
// depth, culling, fog, texture stages 0 and 1, the texture of stage 0, the
// vertex format and stream 0) and End restores them. A Draw outside
// Begin/End begins and ends by itself. Drawing needs an open scene.
#pragma once

#include "platform/d3d/D3D8.h"
#include "platform/d3dx/D3DX8Math.h"

class ID3DXSprite : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;  // adds a reference
    virtual HRESULT Begin() = 0;
    virtual HRESULT Draw(IDirect3DTexture8* texture, const RECT* sourceRect, const D3DXVECTOR2* scaling,
                         const D3DXVECTOR2* rotationCenter, float rotation, const D3DXVECTOR2* translation,
                         D3DCOLOR colour) = 0;
    // Draws with an arbitrary 2D transform: the quad's corners (x, y, 0, 1)
    // times `transform`.
    virtual HRESULT DrawTransform(IDirect3DTexture8* texture, const RECT* sourceRect,
                                  const D3DXMATRIX* transform, D3DCOLOR colour) = 0;
    virtual HRESULT End() = 0;
};

// The sprite keeps a reference to the device.
HRESULT D3DXCreateSprite(IDirect3DDevice8* device, ID3DXSprite** sprite);
