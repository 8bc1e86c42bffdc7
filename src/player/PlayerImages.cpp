#include "player/PlayerImages.h"

#include "player/layout/ImageDecoder.h"

#include <VorlaResources.h>

#include <algorithm>

namespace
{
// The pixels as JUCE's own PNG reader gives them: RGB without alpha,
// premultiplied ARGB with it.
juce::Image toJuceImage(const DecodedImage& decoded)
{
    juce::Image image(decoded.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, decoded.width, decoded.height,
                      false);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    const uint8_t* source = decoded.rgba.data();
    for (int y = 0; y < decoded.height; ++y)
    {
        uint8_t* dest = pixels.getLinePointer(y);
        for (int x = 0; x < decoded.width; ++x, source += 4, dest += pixels.pixelStride)
        {
            if (pixels.pixelFormat == juce::Image::ARGB)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*>(dest);
                pixel->setARGB(source[3], source[0], source[1], source[2]);
                pixel->premultiply();
            }
            else
                reinterpret_cast<juce::PixelRGB*>(dest)->setARGB(0xff, source[0], source[1], source[2]);
        }
    }
    return image;
}
} // namespace

juce::Image decodePlayerImage(const void* data, size_t size, int64_t maxPixels)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    maxPixels = std::min(maxPixels, layoutlimits::kMaxImagePixels);
    if (imageCodecOf(bytes, size) == ImageCodec::gif)
    {
        // JUCE's GIF reader is its own code and reports failure by a null
        // image; only the size from the header needs checking first.
        const auto header = probeImageSize(bytes, size);
        if (!isDecodableImageSize(bytes, size) || int64_t(header->width) * header->height > maxPixels)
            return {};
        juce::MemoryInputStream stream(data, size, false);
        return juce::GIFImageFormat().decodeImage(stream);
    }
    const auto decoded = decodeImage(bytes, size, maxPixels);
    return decoded ? toJuceImage(*decoded) : juce::Image();
}

namespace
{
juce::Image builtIn(const char* resourceName)
{
    int size = 0;
    const char* data = VorlaResources::getNamedResource(resourceName, size);
    // Cached: every panel and every control of the same kind shares one copy.
    return data != nullptr ? juce::ImageCache::getFromMemory(data, size) : juce::Image();
}
} // namespace

juce::Image builtInBackgroundImage()
{
    return builtIn("player_background_png");
}

juce::Image builtInButtonImage()
{
    return builtIn("player_button_png");
}

juce::Image builtInMeterImage()
{
    return builtIn("player_meter_png");
}
