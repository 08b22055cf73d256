/*
 * Fills a device's state with its starting values and finds the matrix or light that a call names.
 * Reset must run before the state is read, since the arrays have no initial values of their own.
 * Transform and Light return access to the stored data rather than copies, so the device's setters
 * write through them.
 */
#include "platform/d3d/DeviceState.h"

#include <cstring>

namespace d3d {

D3DMATRIX IdentityMatrix()
{
    D3DMATRIX m{};
    // The braces above zero the matrix, so only the diagonal needs writing.
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

void DeviceState::Reset(bool depthBuffer, UINT width, UINT height)
{
    // States not listed below therefore start at 0.
    std::memset(renderStates, 0, sizeof renderStates);
    DWORD* rs = renderStates;
    rs[D3DRS_ZENABLE] = depthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_ALPHATESTENABLE] = FALSE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAREF] = 0;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGCOLOR] = 0;
    rs[D3DRS_FOGTABLEMODE] = D3DFOG_NONE;
    // Float states hold bit patterns: 1.0f is stored as 0x3F800000. Assigning 1.0f directly would
    // store the integer 1, which RenderFloat would read as a tiny fraction.
    rs[D3DRS_FOGSTART] = BitsFromFloat(0.0f);
    rs[D3DRS_FOGEND] = BitsFromFloat(1.0f);
    rs[D3DRS_FOGDENSITY] = BitsFromFloat(1.0f);
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_AMBIENT] = 0;
    rs[D3DRS_FOGVERTEXMODE] = D3DFOG_NONE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_NORMALIZENORMALS] = FALSE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_POINTSIZE] = BitsFromFloat(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = BitsFromFloat(0.0f);
    rs[D3DRS_POINTSCALE_A] = BitsFromFloat(1.0f);
    rs[D3DRS_POINTSCALE_B] = BitsFromFloat(0.0f);
    rs[D3DRS_POINTSCALE_C] = BitsFromFloat(0.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_POINTSIZE_MAX] = BitsFromFloat(64.0f);
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;

    std::memset(stageStates, 0, sizeof stageStates);
    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage) {
        DWORD* ts = stageStates[stage];
        // Only stage 0 is active at first, multiplying the texture with the current colour. The
        // disabled stage 1 ends the chain there.
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // By default a stage reads the coordinate set of its own number, so stage 2 uses set 2.
        ts[D3DTSS_TEXCOORDINDEX] = stage;
        ts[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        ts[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        ts[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        ts[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        ts[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        ts[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        ts[D3DTSS_MAXANISOTROPY] = 1;
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }

    world = view = projection = IdentityMatrix();
    for (auto& m : textureTransforms)
        m = IdentityMatrix();
    material = D3DMATERIAL8{};
    // This drops the enabled flags along with the lights.
    lights.clear();
    viewport = D3DVIEWPORT8{0, 0, width, height, 0.0f, 1.0f};
    // Zero describes no position, so FvfVertexSize returns 0 and draws are refused until
    // SetVertexShader succeeds.
    fvf = 0;
}

D3DMATRIX* DeviceState::Transform(D3DTRANSFORMSTATETYPE type)
{
    switch (type) {
    case D3DTS_WORLD:
        return &world;
    case D3DTS_VIEW:
        return &view;
    case D3DTS_PROJECTION:
        return &projection;
    default:
        // The texture transforms are consecutive, so the offset from the first is the stage:
        // D3DTS_TEXTURE3 selects entry 3.
        if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7)
            return &textureTransforms[type - D3DTS_TEXTURE0];
        return nullptr;
    }
}

LightSlot& DeviceState::Light(DWORD index)
{
    // Existing slots are left as they are. Growth may move the list, so a reference returned
    // earlier must not be kept across another call.
    if (index >= lights.size()) {
        // A light enabled before it is set is a white directional light
        // shining along +z.
        LightSlot initial;
        initial.light.Type = D3DLIGHT_DIRECTIONAL;
        initial.light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
        initial.light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        // Fills the gap too: with one light present, index 4 adds slots 1 to 4, all disabled.
        lights.resize(index + 1, initial);
    }
    return lights[index];
}

float DeviceState::RenderFloat(D3DRENDERSTATETYPE state) const { return FloatFromBits(renderStates[state]); }

} // namespace d3d
