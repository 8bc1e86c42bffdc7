#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// PNG and JPEG bytes from a layout or an instrument, decoded by the system's
// libpng and libjpeg with error handlers that give up cleanly: a corrupt,
// truncated or oversized image is refused, never trusted half-way.
struct DecodedImage
{
    int width = 0;
    int height = 0;
    // False for a PNG without alpha or transparency, and for every JPEG.
    bool hasAlpha = false;
    // Row-major R, G, B, A bytes, alpha not premultiplied.
    std::vector<uint8_t> rgba;
};

enum class ImageCodec
{
    none,
    png,
    jpeg,
    gif
};

// Which codec the bytes' signature names.
ImageCodec imageCodecOf(const uint8_t* data, size_t size);

// Decodes a PNG or JPEG of at most maxPixels pixels (and within the layout's
// side limits); nothing for anything else, including GIF.
std::optional<DecodedImage> decodeImage(const uint8_t* data, size_t size, int64_t maxPixels);
