#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A knob drawn from a strip of square frames in one image, stacked top to
// bottom or running left to right; value handling is the slider's.
class CKnob : public juce::Slider
{
public:
    CKnob();

    // Takes the strip, works out its frames and sizes the knob to one frame.
    void setImage(const juce::Image& image);
    const juce::Image& getImage() const { return image; }
    int getFrameCount() const { return frameCount; }
    int getFrameWidth() const { return frameWidth; }
    int getFrameHeight() const { return frameHeight; }
    bool isVertical() const { return vertical; }
    // The frame paint() shows for the current value.
    int currentFrame();

    void paint(juce::Graphics& g) override;

private:
    juce::Image image;
    int frameCount = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    bool vertical = true;
};
