/*
 * Draws a camera-facing quad from four vertices kept in memory. SetSizeAndColour rebuilds the
 * vertices, and Draw places them with the current view's inverse rotation and the billboard's
 * position. Draw changes device state for the quad, then puts lighting, culling and depth writes
 * back to fixed values rather than to what they were before.
 */
#include "scene/Billboard.h"

#include "platform/d3d/D3D8.h"
#include "scene/Colour.h"
#include "scene/Material.h"

namespace scene {

TBillboardBase::TBillboardBase(IDirect3DDevice8* device_) : device(device_)
{
    SetSizeAndColour(halfWidth, halfHeight, colour);
}

void TBillboardBase::SetSizeAndColour(float w, float h, const float rgba[4])
{
    halfWidth = w;
    halfHeight = h;
    for (int i = 0; i < 4; ++i) colour[i] = rgba[i];
    // PackColour takes alpha first, while the array holds it last.
    DWORD c = PackColour(colour[3], colour[0], colour[1], colour[2]);
    // Strip order: left bottom, left top, right bottom, right top. Texture v runs downwards, so
    // the bottom corners get 1.
    vertices[0] = {-w, -h, 0.0f, c, 0.0f, 1.0f};
    vertices[1] = {-w, +h, 0.0f, c, 0.0f, 0.0f};
    vertices[2] = {+w, -h, 0.0f, c, 1.0f, 1.0f};
    vertices[3] = {+w, +h, 0.0f, c, 1.0f, 0.0f};
}

bool TBillboardBase::Draw()
{
    if (!visible) return true;
    D3DMATRIX view;
    device->GetTransform(D3DTS_VIEW, &view);
    // The transposed view rotation undoes the camera's turn: the quad faces it.
    D3DXMATRIX viewMatrix(view), world;
    D3DXMatrixTranspose(&world, &viewMatrix);
    // Transposing moved the view's translation into the fourth column. It is cleared to keep the
    // matrix affine, and the position goes into the fourth row.
    world._14 = world._24 = world._34 = 0.0f;
    world._44 = 1.0f;
    world._41 = position.x;
    world._42 = position.y;
    world._43 = position.z;
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetVertexShader(kBillboardFVF);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Fog is the one state that is saved, since whether it is on depends on the camera.
    DWORD fog = FALSE;
    if (disableFog) {
        device->GetRenderState(D3DRS_FOGENABLE, &fog);
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    }
    if (material) material->Apply();
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(BillboardVertex));
    if (disableFog) device->SetRenderState(D3DRS_FOGENABLE, fog);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    return true;
}

} // namespace scene
