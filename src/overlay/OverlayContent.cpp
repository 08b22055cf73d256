#include "overlay/OverlayContent.h"

namespace overlay {

OverlayContent g_overlayContent;

ID3DXSprite* OverlaySprite()
{
    OverlayContent& content = g_overlayContent;
    if (!content.sprite && content.device)
        D3DXCreateSprite(content.device, &content.sprite);
    return content.sprite;
}

} // namespace overlay
