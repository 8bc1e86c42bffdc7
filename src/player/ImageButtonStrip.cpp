/*
 * Cuts a strip at its middle for a two-state button. An odd width loses its last column: 35 pixels
 * give two halves of 17.
 */
#include "player/ImageButtonStrip.h"

void setImageButtonStrip(juce::ImageButton& button, const juce::Image& strip)
{
    const int half = strip.getWidth() / 2;
    const auto normal = strip.getClippedImage({ 0, 0, half, strip.getHeight() });
    const auto down = strip.getClippedImage({ half, 0, half, strip.getHeight() });
    button.setImages(true, false, true, normal, 1.0f, {}, {}, 1.0f, {}, down, 1.0f, {});
}
