#include "player/PlayerImages.h"

#include "player/layout/LayoutValues.h"

#include <VorlaResources.h>

juce::Image decodePlayerImage(const void* data, size_t size)
{
    if (data == nullptr || !isDecodableImageSize(static_cast<const uint8_t*>(data), size))
        return {};
    return juce::ImageFileFormat::loadFrom(data, size);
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
