/*
 * Makes the shared sprite batch on demand and returns the existing one afterwards.
 */
#include "overlay/OverlayContent.h"

namespace overlay {

ID3DXSprite* OverlaySprite(OverlayContent& content)
{
    if (!content.sprite && content.device)
        D3DXCreateSprite(content.device, &content.sprite);
    return content.sprite;
}

} // namespace overlay
