/*
 * Draws textured quads with vertices already in screen space, around a save and restore of the
 * device state. Begin copies the caller's settings into member arrays and applies the two tables
 * of sprite states; End writes the copies back. Draw only builds a matrix and hands it to
 * DrawTransform, which computes the four corners and issues the draw call. The begun flag ties
 * these together: it says whether the saved values are valid and whether a draw must open and
 * close its own batch.
 */
#include "platform/d3dx/D3DX8Sprite.h"

#include "platform/d3d/RefCounted.h"

#include <cmath>
#include <iterator>

namespace {

// Member order and size must match kSpriteFvf, because the device reads the quad as raw memory:
// four floats, a 32-bit colour and two floats make 16 + 4 + 8 = 28 bytes.
struct SpriteVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kSpriteFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
static_assert(sizeof(SpriteVertex) == 28 && kSpriteFvf == 0x144);

struct RenderSetting {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

struct StageSetting {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE type;
    DWORD value;
};

// The states a sprite batch draws with.
constexpr RenderSetting kRenderSettings[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_ALPHATESTENABLE, TRUE},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_GREATER},
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
};

// Stage 0 multiplies texture by vertex colour, for colour and alpha alike, and disabling stage 1
// ends the cascade there. Clamping keeps the linear filter from blending in texels of the opposite
// edge at the quad's border.
constexpr StageSetting kStageSettings[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_TEXCOORDINDEX, 0},
    {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP},
    {0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP},
    {0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR},
    {0, D3DTSS_MINFILTER, D3DTEXF_LINEAR},
    {0, D3DTSS_MIPFILTER, D3DTEXF_NONE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

// These counts also size the arrays of saved values, so a new table row gets its save slot without
// further changes.
constexpr size_t kRenderCount = std::size(kRenderSettings);
constexpr size_t kStageCount = std::size(kStageSettings);

class Sprite : public d3d::RefCounted<ID3DXSprite> {
public:
    explicit Sprite(IDirect3DDevice8* device) : device(device) { device->AddRef(); }

    HRESULT GetDevice(IDirect3DDevice8** out) override
    {
        if (!out) {
            return D3DERR_INVALIDCALL;
        }
        device->AddRef();
        *out = device;
        return D3D_OK;
    }

    HRESULT Begin() override
    {
        // A second Begin would save the sprite's own states over the caller's, and End could no
        // longer bring those back.
        if (begun) {
            return D3DERR_INVALIDCALL;
        }
        for (size_t i = 0; i < kRenderCount; ++i) {
            // Slot i of savedRender belongs to row i of the table. The old value has to be read
            // before the new one is set.
            device->GetRenderState(kRenderSettings[i].state, &savedRender[i]);
            device->SetRenderState(kRenderSettings[i].state, kRenderSettings[i].value);
        }
        for (size_t i = 0; i < kStageCount; ++i) {
            const StageSetting& s = kStageSettings[i];
            device->GetTextureStageState(s.stage, s.type, &savedStage[i]);
            device->SetTextureStageState(s.stage, s.type, s.value);
        }
        savedTexture = nullptr;
        // GetTexture and GetStreamSource each add a reference to what they return; the sprite
        // holds both until End releases them.
        device->GetTexture(0, &savedTexture);
        savedStream = nullptr;
        savedStride = 0;
        device->GetStreamSource(0, &savedStream, &savedStride);
        savedFvf = 0;
        // In Direct3D 8 this value is either a vertex format code or a shader handle; both go back
        // through SetVertexShader in the same way.
        device->GetVertexShader(&savedFvf);
        device->SetVertexShader(kSpriteFvf);
        begun = true;
        return D3D_OK;
    }

    HRESULT Draw(IDirect3DTexture8* texture, const RECT* sourceRect, const D3DXVECTOR2* scaling,
                 const D3DXVECTOR2* rotationCenter, float rotation, const D3DXVECTOR2* translation,
                 D3DCOLOR colour) override
    {
        // (p * scale - centre) * rotation + centre + translation, as rows of
        // a 2D affine transform.
        const float sx = scaling ? scaling->x : 1.0f, sy = scaling ? scaling->y : 1.0f;
        const float cx = rotationCenter ? rotationCenter->x : 0.0f, cy = rotationCenter ? rotationCenter->y : 0.0f;
        const float tx = translation ? translation->x : 0.0f, ty = translation ? translation->y : 0.0f;
        const float c = std::cos(rotation), s = std::sin(rotation);
        // Example: a 32 x 32 quad at scale 1, centre (16, 16), a quarter turn (c = 0, s = 1) and
        // no translation gives the last row (32, 0). Corner (0, 0) then lands on (32, 0) and
        // corner (32, 0) on (32, 32), a clockwise turn on screen.
        D3DXMATRIX m(sx * c, sx * s, 0, 0,
                     -sy * s, sy * c, 0, 0,
                     0, 0, 1, 0,
                     -cx * c + cy * s + cx + tx, -cx * s - cy * c + cy + ty, 0, 1);
        return DrawTransform(texture, sourceRect, &m, colour);
    }

    HRESULT DrawTransform(IDirect3DTexture8* texture, const RECT* sourceRect, const D3DXMATRIX* transform,
                          D3DCOLOR colour) override
    {
        if (!texture || !transform) {
            return D3DERR_INVALIDCALL;
        }
        D3DSURFACE_DESC desc;
        HRESULT hr = texture->GetLevelDesc(0, &desc);
        // An empty level would make the texture coordinate divisions below divide by zero.
        if (FAILED(hr) || desc.Width == 0 || desc.Height == 0) {
            return FAILED(hr) ? hr : D3DERR_INVALIDCALL;
        }
        const RECT whole = {0, 0, LONG(desc.Width), LONG(desc.Height)};
        const RECT& r = sourceRect ? *sourceRect : whole;
        const float w = float(r.right - r.left), h = float(r.bottom - r.top);
        // Texture coordinates are fractions of level 0: columns 32 to 64 of a texture 128 wide
        // give u from 0.25 to 0.5.
        const float u0 = float(r.left) / desc.Width, u1 = float(r.right) / desc.Width;
        const float v0 = float(r.top) / desc.Height, v1 = float(r.bottom) / desc.Height;

        // Pixel centres lie on whole coordinates: the half-pixel shift puts
        // texel centres on them.
        const D3DXMATRIX& m = *transform;
        // Only the 2D part of the matrix is used; depth and rhw are fixed at 0 and 1. An unscaled
        // quad 64 wide at the origin spans x from -0.5 to 63.5, so pixel 0 samples u = 0.5 / 64,
        // the middle of the first texel.
        auto corner = [&](float x, float y, float u, float v) {
            return SpriteVertex{x * m._11 + y * m._21 + m._41 - 0.5f, x * m._12 + y * m._22 + m._42 - 0.5f,
                                0.0f, 1.0f, colour, u, v};
        };
        // Strip order: top left, top right, bottom left, bottom right. The two triangles wind
        // consistently, and since culling is off, a mirroring scale still draws.
        const SpriteVertex quad[4] = {corner(0, 0, u0, v0), corner(w, 0, u1, v0), corner(0, h, u0, v1),
                                      corner(w, h, u1, v1)};

        // Remembered up front because Begin sets begun; testing the flag again after the draw
        // would also end a batch the caller opened.
        const bool implicit = !begun;
        if (implicit) {
            Begin();
        }
        // Has to come after Begin, which would otherwise save this texture as the caller's.
        device->SetTexture(0, texture);
        hr = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SpriteVertex));
        if (implicit) {
            End();
        }
        return hr;
    }

    HRESULT End() override
    {
        if (!begun) {
            return D3DERR_INVALIDCALL;
        }
        for (size_t i = 0; i < kRenderCount; ++i) {
            device->SetRenderState(kRenderSettings[i].state, savedRender[i]);
        }
        for (size_t i = 0; i < kStageCount; ++i) {
            device->SetTextureStageState(kStageSettings[i].stage, kStageSettings[i].type, savedStage[i]);
        }
        // The device gets the texture back before the sprite drops its own reference, so the
        // object stays alive across the handover.
        device->SetTexture(0, savedTexture);
        if (savedTexture) {
            savedTexture->Release();
            savedTexture = nullptr;
        }
        // DrawPrimitiveUP leaves stream 0 unset, so the stream has to be restored although the
        // sprite never sets one itself.
        device->SetStreamSource(0, savedStream, savedStride);
        if (savedStream) {
            savedStream->Release();
            savedStream = nullptr;
        }
        device->SetVertexShader(savedFvf);
        begun = false;
        return D3D_OK;
    }

protected:
    ~Sprite() override
    {
        // Restoring needs the device, so an open batch is ended before the device reference is
        // given up.
        if (begun) {
            End();
        }
        device->Release();
    }

private:
    IDirect3DDevice8* device;
    // True exactly while the saved fields below hold the caller's state.
    bool begun = false;
    DWORD savedRender[kRenderCount] = {};
    DWORD savedStage[kStageCount] = {};
    IDirect3DBaseTexture8* savedTexture = nullptr;
    IDirect3DVertexBuffer8* savedStream = nullptr;
    UINT savedStride = 0;
    DWORD savedFvf = 0;
};

} // namespace

HRESULT D3DXCreateSprite(IDirect3DDevice8* device, ID3DXSprite** sprite)
{
    if (!device || !sprite) {
        return D3DERR_INVALIDCALL;
    }
    *sprite = new Sprite(device);
    return D3D_OK;
}
