// The text sections: the greetings scroller and the credits roll.
#include "overlay/OverlayEffects.h"
#include "overlay/ShowTexts.h"

namespace overlay {

void OverlayGreetings(OverlayContent& content, uint32_t now, int32_t t, int32_t d, int32_t a1, int32_t a2, int32_t a3,
                      int32_t a4)
{
    IDirect3DDevice8* device = content.device;
    if (!device)
        return;
    if (ID3DXSprite* sprite = OverlaySprite(content)) {
        // The emblem, centred and half transparent, behind the scroller.
        const D3DXVECTOR2 at((640.0f - float(content.emblemDescription.Width)) * 0.5f,
                             (480.0f - float(content.emblemDescription.Height)) * 0.5f);
        sprite->Begin();
        sprite->Draw(content.emblem, nullptr, nullptr, nullptr, 0.0f, &at, 0x88FFFFFF);
        sprite->End();
    }
    // The glyphs blend by their alpha whatever the world left behind: drawn
    // opaque, each glyph's clear box would cut into its neighbours and the
    // world.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The line enters at the right edge and travels 7500 pixels left over
    // the section.
    content.greetFont.DrawString(float(640.0 - t * 7500.0 / d), 48.0f, 48.0f, GreetingLine, now);
    OverlayFadeFromTo(content, now, t, d, a1, a2, a3, a4);
}

void OverlayCredits(OverlayContent& content, uint32_t now, int32_t t, int32_t d, int32_t a1, int32_t a2, int32_t a3,
                    int32_t a4)
{
    IDirect3DDevice8* device = content.device;
    if (!device)
        return;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);

    // The lines rise from below the screen; the dark under each line rises a
    // little faster than its text, so the shadow drifts as they climb.
    const float darkY = float(880.0 - t * 1450.0 / d);
    const float textY = float(880.0 - t * 1400.0 / d);
    for (int i = 0; i < kCreditLineCount; ++i) {
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        content.creditsFont.DrawString(160.0f / 3.0f, darkY + 64.0f * i + 25.0f, 64.0f, CreditLines[i], now);

        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        content.creditsFont.DrawString(64.0f, textY + 64.0f * i, 56.0f, CreditLines[i], now);
    }
    OverlayFadeFromTo(content, now, t, d, a1, a2, a3, a4);
}

} // namespace overlay
