/*
 * Turns a camera node's world transform into the device's view, projection and fog states. Update
 * brings the node, and its target if there is one, to the given time before it builds the
 * matrices. SetFogFromProperties only switches fog on and sets its colour; the start and end
 * distances come from the fields, and all of it reaches the device at the next Update that does
 * work.
 */
#include "scene/Camera.h"

#include <cstdlib>

#include "platform/d3d/D3D8.h"
#include "scene/Colour.h"

namespace scene {

bool TCamera::Update(float time)
{
    if (time == lastTime) return true;
    TObjectBase::Update(time);

    D3DXVECTOR3 eye = WorldPosition();
    D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXVECTOR3 at;
    if (target) {
        // The target is updated first so that the camera aims at its position for this time, not
        // for the previous one.
        target->Update(time);
        at = target->WorldPosition();
    } else {
        at = eye - D3DXVECTOR3(worldMatrix._13, worldMatrix._23, worldMatrix._33);
    }
    D3DXMatrixLookAtLH(&viewMatrix, &eye, &at, &up);
    skyViewMatrix = viewMatrix;
    // Without the translation, whatever is drawn with this view turns with the camera but never
    // gets nearer.
    skyViewMatrix._41 = skyViewMatrix._42 = skyViewMatrix._43 = 0.0f;
    device->SetTransform(D3DTS_VIEW, &viewMatrix);

    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, fieldOfView, kCameraAspect, nearPlane, farPlane);
    device->SetTransform(D3DTS_PROJECTION, &projection);

    if (fogEnabled) {
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device->SetRenderState(D3DRS_FOGCOLOR,
                               PackColour(fogColour[3], fogColour[0], fogColour[1], fogColour[2]));
        device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
        // Render states are DWORDs, and Direct3D expects the float's bit pattern here, not a
        // converted integer.
        device->SetRenderState(D3DRS_FOGSTART, BitsFromFloat(fogStart));
        device->SetRenderState(D3DRS_FOGEND, BitsFromFloat(fogEnd));
    } else {
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    }
    return true;
}

void TCamera::SetFogFromProperties()
{
    if (properties.compare(0, 3, "Fog") != 0) return;
    fogEnabled = true;
    // "%lx" on the text from the fifth character: optional blanks, sign and
    // "0x", then hex digits; no digits leave the colour 0.
    unsigned long value = 0;
    if (properties.size() > 4) value = std::strtoul(properties.c_str() + 4, nullptr, 16);
    uint32_t argb = static_cast<uint32_t>(value);
    const float scale = 1.0f / 255.0f;
    // The text has alpha in the top byte, the array has it last: "Fog 0x80FF0000" gives red 1,
    // green and blue 0 and alpha 128/255, about 0.5.
    fogColour[3] = static_cast<float>((argb >> 24) & 0xFF) * scale;
    fogColour[0] = static_cast<float>((argb >> 16) & 0xFF) * scale;
    fogColour[1] = static_cast<float>((argb >> 8) & 0xFF) * scale;
    fogColour[2] = static_cast<float>(argb & 0xFF) * scale;
}

} // namespace scene
