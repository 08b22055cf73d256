/*
 * Resolves a material's maps once and then programs the device's render and texture stages from
 * them. Link looks up the maps by id, copies an opacity map into the diffuse map's alpha channel
 * and lowers opacity for each source of alpha. Apply reads that opacity to choose between blended
 * and opaque drawing, then gives the maps that exist consecutive texture stages. The maps belong
 * to the textures list, so it must outlive the material's use of them.
 */
#include "scene/Material.h"

#include "platform/d3dx/D3DX8Tex.h"

#include <algorithm>
#include <cstring>

namespace scene {

namespace {

// An id that matches nothing, as kNoMap normally does, gives null, which means no such map.
TTextureMap* FindTexture(std::vector<std::unique_ptr<TTextureMap>>& textures, uint32_t id)
{
    for (auto& t : textures) {
        if (t->id == id) return t.get();
    }
    return nullptr;
}

// Multiplies the stage's texture into the result so far. In stage 0 the current colour is the
// vertex's diffuse colour, so lighting is kept.
void Modulate(IDirect3DDevice8* device, DWORD stage)
{
    device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
}

void LinearFilters(IDirect3DDevice8* device, DWORD stage)
{
    device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
}

// The texture transform states are numbered consecutively, so stage 2 is D3DTS_TEXTURE2.
D3DTRANSFORMSTATETYPE TextureTransform(DWORD stage)
{
    return static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage);
}

} // namespace

TMaterial::TMaterial(IDirect3DDevice8* device_) : device(device_)
{
    D3DXMatrixIdentity(&uvMatrix);
}

// Call it once: every call lowers the opacity again.
bool TMaterial::Link(std::vector<std::unique_ptr<TTextureMap>>& textures, LoadError& error)
{
    auto fail = [&](const std::string& why) {
        error.reason = "material \"" + name + "\": " + why;
        return false;
    };
    diffuseMap = FindTexture(textures, diffuseMapId);
    reflectionMap = FindTexture(textures, reflectionMapId);
    detailMap = FindTexture(textures, detailMapId);
    TTextureMap* opacityMap = FindTexture(textures, opacityMapId);

    // The small step takes an opacity of 1 below 1, so that IsTranslucent and Apply treat the
    // material as blended. A diffuse map with alpha, a reflection map with alpha and an opacity
    // map together give about 0.97.
    if (diffuseMap && diffuseMap->hasAlpha) opacity -= 0.01f;
    if (reflectionMap && reflectionMap->hasAlpha) opacity -= 0.01f;
    if (!opacityMap) return true;

    if (!diffuseMap) {
        // White leaves the colour unchanged when modulated, so the new map only carries the
        // opacity. On a failure below, white goes out of scope without having joined the list.
        auto white = std::make_unique<TTextureMap>(device);
        white->hasAlpha = true;
        white->width = opacityMap->width;
        white->height = opacityMap->height;
        white->id = opacityMap->id + kMergedMapIdOffset;
        if (FAILED(D3DXCreateTexture(device, white->width, white->height, 1, 0, D3DFMT_A8R8G8B8,
                                     D3DPOOL_MANAGED, &white->texture))) {
            return fail("cannot create the texture for its opacity map");
        }
        D3DLOCKED_RECT locked;
        if (FAILED(white->texture->LockRect(0, &locked, nullptr, 0))) {
            return fail("cannot lock the texture for its opacity map");
        }
        for (uint32_t y = 0; y < white->height; ++y) {
            // Rows are filled one at a time because the pitch may be larger than width * 4.
            std::memset(static_cast<BYTE*>(locked.pBits) + size_t(y) * locked.Pitch, 0xFF, size_t(white->width) * 4);
        }
        white->texture->UnlockRect(0);
        // The raw pointer stays valid after the move and when the vector grows, since the list
        // holds owners and not the maps themselves.
        diffuseMap = white.get();
        textures.push_back(std::move(white));
    } else if (diffuseMap->width != opacityMap->width || diffuseMap->height != opacityMap->height) {
        error.noticeText = kOpacitySizeMessage;
        error.noticeCaption = kOpacitySizeCaption;
        return fail(kOpacitySizeMessage);
    }

    if (!diffuseMap->texture || !opacityMap->texture) return fail("a map for the opacity merge has no texture");
    D3DSURFACE_DESC diffuseDesc, opacityDesc;
    // The copy below addresses four-byte pixels directly, so another format would be misread.
    if (FAILED(diffuseMap->texture->GetLevelDesc(0, &diffuseDesc)) ||
        FAILED(opacityMap->texture->GetLevelDesc(0, &opacityDesc)) ||
        diffuseDesc.Format != D3DFMT_A8R8G8B8 || opacityDesc.Format != D3DFMT_A8R8G8B8) {
        return fail("the opacity merge needs A8R8G8B8 textures");
    }
    D3DLOCKED_RECT source, dest;
    if (FAILED(opacityMap->texture->LockRect(0, &source, nullptr, D3DLOCK_READONLY))) {
        return fail("cannot lock its opacity map");
    }
    if (FAILED(diffuseMap->texture->LockRect(0, &dest, nullptr, 0))) {
        // The opacity map is already locked here and must not stay so after the failure.
        opacityMap->texture->UnlockRect(0);
        return fail("cannot lock its diffuse map");
    }
    // The levels are the maps' own size; merge only what both hold.
    uint32_t width = std::min(diffuseDesc.Width, opacityDesc.Width);
    uint32_t height = std::min(diffuseDesc.Height, opacityDesc.Height);
    for (uint32_t y = 0; y < height; ++y) {
        const BYTE* from = static_cast<const BYTE*>(source.pBits) + size_t(y) * source.Pitch;
        BYTE* to = static_cast<BYTE*>(dest.pBits) + size_t(y) * dest.Pitch;
        // A pixel lies in memory as blue, green, red, alpha: the opacity map's blue byte becomes
        // the diffuse map's alpha.
        for (uint32_t x = 0; x < width; ++x) to[x * 4 + 3] = from[x * 4];
    }
    diffuseMap->texture->UnlockRect(0);
    opacityMap->texture->UnlockRect(0);
    // The map itself is changed, so materials that share it draw with this alpha too, and those
    // linked later lower their opacity for it.
    diffuseMap->hasAlpha = true;
    opacity -= 0.01f;
    // Only level 0 was merged; this rebuilds the smaller levels from it, so that distant surfaces
    // get the alpha as well.
    D3DXFilterTexture(diffuseMap->texture, nullptr, 0, D3DX_DEFAULT);
    return true;
}

void TMaterial::Apply() const
{
    device->SetMaterial(&material);
    // Opacity only selects the branch here; its value is not sent to the device.
    if (opacity < 1.0f) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        // With GREATER and 0, fully transparent pixels are dropped before they can write depth.
        device->SetRenderState(D3DRS_ALPHAREF, 0);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // The test also guards the kDest index. Mode 0 replaces the target, 1 adds to it and 2
        // mixes by inverse source alpha; larger modes leave the blend factors as they were.
        if (blendMode <= 2) {
            // An opaque diffuse map blends by its colour instead of its alpha.
            DWORD source = (diffuseMap && !diffuseMap->hasAlpha) ? D3DBLEND_SRCCOLOR : D3DBLEND_SRCALPHA;
            static constexpr DWORD kDest[3] = {D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA};
            device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
            device->SetRenderState(D3DRS_SRCBLEND, source);
            device->SetRenderState(D3DRS_DESTBLEND, kDest[blendMode]);
        }
    } else {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }

    // Stages are handed out without gaps: with no diffuse map, the reflection map takes stage 0.
    DWORD stage = 0;
    if (diffuseMap) {
        Modulate(device, stage);
        LinearFilters(device, stage);
        device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
        device->SetTexture(stage, diffuseMap->texture);
        ++stage;
    }
    if (reflectionMap) {
        // u = 0.4 nx + 0.5, v = -0.4 ny - 0.5 from the camera-space normal.
        const D3DXMATRIX sphere(0.4f, 0, 0, 0, 0, -0.4f, 0, 0, 0, 0, 0, 0, 0.5f, -0.5f, 0, 1);
        device->SetTransform(TextureTransform(stage), &sphere);
        Modulate(device, stage);
        LinearFilters(device, stage);
        device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
        device->SetTexture(stage, reflectionMap->texture);
        ++stage;
    }
    if (detailMap) {
        D3DXMATRIX repeat;
        // The detail map repeats four times per unit of texture coordinate, which needs wrap
        // addressing.
        D3DXMatrixScaling(&repeat, 4.0f, 4.0f, 4.0f);
        device->SetTransform(TextureTransform(stage), &repeat);
        Modulate(device, stage);
        LinearFilters(device, stage);
        device->SetTextureStageState(stage, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
        device->SetTextureStageState(stage, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
        device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        // A stage reads the coordinate set of its own number by default, and may still hold the
        // camera-space setting from a reflection map, so set 0 is chosen explicitly.
        device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTexture(stage, detailMap->texture);
        ++stage;
    }
    // Unbinds maps that an earlier material left in the stages this one does not use.
    for (; stage < 3; ++stage) device->SetTexture(stage, nullptr);
}

} // namespace scene
