#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Gives an image button the two halves of a strip: the left half is the
// normal image, the right half the pressed one, each drawn at its own size.
void setImageButtonStrip(juce::ImageButton& button, const juce::Image& strip);
