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
    // The reader zero-fills the size a header declares, up to its 256 MiB
    // limit, however short the file: inputs declaring more than 256 KiB of
    // pixels would spend the run clearing memory (the limit itself has a
    // unit test).
    if (size >= 17) {
        const size_t width = size_t(data[12] | data[13] << 8), height = size_t(data[14] | data[15] << 8);
        if (width * height * (data[16] == 8 ? 1 : 4) > (size_t(256) << 10))
            return 0;
    }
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
