#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

// Image bytes from a layout or an instrument decoded, unless the header names
// a size beyond the panel's limits or the bytes are no PNG, JPEG or GIF.
juce::Image decodePlayerImage(const void* data, size_t size);

// The built-in images drawn for the player: the 593 x 242 panel background,
// the 34 x 17 two-state button strip and the 2 x 14 meter.
juce::Image builtInBackgroundImage();
juce::Image builtInButtonImage();
juce::Image builtInMeterImage();
