// Fuzz target for the overlays' TGA reader. It has no error result, so the
// checks are on the shape of what it leaves: pixels sized to the picture's
// width, height and bytes per pixel, within the reader's size limit, every
// byte of them readable.
#include "overlay/TgaReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    overlay::TgaImage image;
    overlay::ReadTga(data, size, image);
    if (image.width < 0 || image.height < 0)
        std::abort();
    const size_t expected = size_t(image.width) * size_t(image.height) * size_t(image.bytesPerPixel);
    if (image.pixels.size() != expected || expected > overlay::kTgaMaxPixelBytes)
        std::abort();
    volatile uint8_t sum = 0;
    for (uint8_t b : image.pixels)
        sum = uint8_t(sum + b);
    for (uint8_t b : image.palette)
        if (b > 63)
            std::abort();
    (void)sum;
    return 0;
}
