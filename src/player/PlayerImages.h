#pragma once

#include "player/layout/LayoutValues.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

// Image bytes from a layout or an instrument decoded, unless they are no PNG,
// JPEG or GIF, do not decode whole, or name more than maxPixels pixels (or a
// size beyond the panel's limits).
juce::Image decodePlayerImage(const void* data, size_t size, int64_t maxPixels = layoutlimits::kMaxImagePixels);

// The built-in images drawn for the player: the 593 x 242 panel background,
// the 34 x 17 two-state button strip and the 2 x 14 meter.
juce::Image builtInBackgroundImage();
juce::Image builtInButtonImage();
juce::Image builtInMeterImage();
