// Fuzz targets for the graphics layer's picture decoders. One source builds
// two targets: with IMAGE_FUZZ_JPEG the input goes to the JPEG decoder,
// otherwise to the TGA decoder. A decoded picture must hold exactly
// width * height * 4 bytes inside the size limits, and every byte is read so
// that a short buffer shows up under the address sanitizer.
#include "platform/d3dx/ImageDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    d3dx::DecodedImage image;
#ifdef IMAGE_FUZZ_JPEG
    const HRESULT hr = d3dx::DecodeJpeg(data, size, &image);
#else
    const HRESULT hr = d3dx::DecodeTga(data, size, &image);
#endif
    if (hr != D3D_OK)
        return 0;
    if (image.width == 0 || image.height == 0 || image.width > d3dx::kMaxImageDimension ||
        image.height > d3dx::kMaxImageDimension ||
        image.pixels.size() != size_t(image.width) * image.height * 4)
        std::abort();
    volatile uint8_t sum = 0;
    for (uint8_t b : image.pixels)
        sum = uint8_t(sum + b);
    (void)sum;
    return 0;
}
