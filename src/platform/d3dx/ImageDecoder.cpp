/*
 * Sends bytes that open with FF D8 FF to the JPEG decoder and all others, empty input included, to
 * the TGA decoder.
 */
#include "platform/d3dx/ImageDecoder.h"

namespace d3dx {

HRESULT DecodeImage(const void* data, size_t size, DecodedImage* out)
{
    if (!out || (!data && size != 0)) {
        return D3DERR_INVALIDCALL;
    }
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return DecodeJpeg(data, size, out);
    }
    return DecodeTga(data, size, out);
}

} // namespace d3dx
