#pragma once

#include "player/layout/LayoutValues.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

// How a panel's values are written into its layout tree: the property a
// control holds as a var, and an image as the base-64 text of its PNG bytes.
std::string layoutPropertyText(LayoutProperty property, const juce::var& value);
std::string layoutImageText(const juce::Image& image);
// The id an image of the panel is stored under.
int layoutImageId(const juce::Image& image);
