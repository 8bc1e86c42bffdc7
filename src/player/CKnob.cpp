/*
 * Shows a slider's value as one square frame of an image strip: setImage measures the strip,
 * currentFrame turns the value into an index, and paint copies that frame, or fills with grey when
 * there are no frames.
 */
#include "player/CKnob.h"

CKnob::CKnob()
{
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setRange(0.0, 1.0, 0.0);
}

void CKnob::setImage(const juce::Image& newImage)
{
    if (newImage != image)
        image = newImage;
    frameCount = frameWidth = frameHeight = 0;
    if (image.isValid())
    {
        const int w = image.getWidth();
        const int h = image.getHeight();
        vertical = h >= w;
        const int side = vertical ? w : h;
        // The short side is the frame size and a remainder is dropped: 100 by 250 gives 2 frames.
        frameCount = vertical ? h / w : w / h;
        frameWidth = frameHeight = side;
    }
    setSize(frameWidth, frameHeight);
}

int CKnob::currentFrame()
{
    if (frameCount <= 0)
        return -1;
    const double proportion = valueToProportionOfLength(getValue());
    const double step = getMaximum() / frameCount;
    if (!(step > 0.0))
        return 0;
    // Held to the frames before the cast: an owner's odd range cannot overflow it.
    int frame = static_cast<int>(juce::jlimit(0.0, static_cast<double>(frameCount), proportion / step));
    // With 4 frames on the 0 to 1 range, 0.6 gives 2.4, cut to 2, then index 1; full value gives
    // 4, then index 3.
    if (frame > 0)
        --frame;
    return juce::jlimit(0, frameCount - 1, frame);
}

void CKnob::paint(juce::Graphics& g)
{
    if (!image.isValid() || frameCount == 0)
    {
        g.fillAll(juce::Colour(0xffd3d3d3));
        return;
    }
    const int frame = currentFrame();
    const int sourceX = vertical ? 0 : frame * frameWidth;
    const int sourceY = vertical ? frame * frameHeight : 0;
    g.drawImage(image, 0, 0, frameWidth, frameHeight, sourceX, sourceY, frameWidth, frameHeight);
}
