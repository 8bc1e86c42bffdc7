// Feeds arbitrary bytes to the image decoding path of layouts and backgrounds:
// the header probe, then the PNG and JPEG decoders within one image's pixel
// limit, as the panel decodes them.
#include "player/layout/ImageDecoder.h"
#include "player/layout/LayoutValues.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    isDecodableImageSize(data, size);
    if (const auto image = decodeImage(data, size, layoutlimits::kMaxImagePixels))
    {
        // What comes out is whole: every pixel of the size it claims.
        if (image->width <= 0 || image->height <= 0
            || image->rgba.size() != size_t(image->width) * size_t(image->height) * 4)
            __builtin_trap();
    }
    return 0;
}
