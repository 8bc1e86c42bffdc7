/*
 * Maps a value from 0 to 1 to a thumb position and mouse positions back to a value, both over the
 * distance given by travel(). mouseDown decides whether a gesture is a thumb drag; mouseDrag then
 * follows the pointer, while mouseUp handles a press beside the thumb. The mouse handlers change
 * the value through setValue, which clamps, repaints and informs the listener.
 */
#include "player/RFader.h"

RFader::RFader() = default;

int RFader::travel() const
{
    const int thumb = thumbImage.isValid() ? (vertical ? thumbImage.getHeight() : thumbImage.getWidth()) : 0;
    return (vertical ? getHeight() : getWidth()) - thumb;
}

int RFader::thumbOffset() const
{
    // Pixels grow downwards while the value grows upwards, hence the flip: with 80 pixels of
    // travel, a vertical value of 0.25 puts the thumb at 60.
    return static_cast<int>((vertical ? 1.0f - value : value) * static_cast<float>(travel()));
}

void RFader::setValue(float newValue, bool notify)
{
    if (newValue == value)
        return;
    value = juce::jlimit(0.0f, 1.0f, newValue);
    repaint();
    // The listener is called even when notify is false; the flag is only passed on for it to
    // judge.
    if (listener != nullptr)
        listener->faderValueChanged(this, notify);
}

void RFader::setThumbImage(const juce::Image& image)
{
    if (image != thumbImage)
        thumbImage = image;
    repaint();
}

void RFader::mouseDown(const juce::MouseEvent& e)
{
    const int thumbStart = thumbOffset();
    const int thumbLength = thumbImage.isValid() ? (vertical ? thumbImage.getHeight() : thumbImage.getWidth()) : 0;
    const int press = vertical ? juce::roundToInt(e.getMouseDownPosition().y) : juce::roundToInt(e.getMouseDownPosition().x);
    if (press >= thumbStart && press <= thumbStart + thumbLength)
    {
        // Keeps the thumb's start, not the press point. Adding the drag distance to it stops the
        // thumb from jumping under the pointer.
        dragOffset = thumbStart;
        dragging = true;
    }
}

void RFader::mouseDrag(const juce::MouseEvent& e)
{
    // A thumb as long as the fader has nowhere to go.
    if (!dragging || travel() <= 0)
        return;
    const float length = static_cast<float>(travel());
    // With 80 pixels of travel and a start at 60, dragging up by 20 gives 1 - 40 / 80 = 0.5.
    if (vertical)
        setValue(1.0f - static_cast<float>(e.getDistanceFromDragStartY() + dragOffset) / length, false);
    else
        setValue(static_cast<float>(e.getDistanceFromDragStartX() + dragOffset) / length, false);
}

void RFader::mouseUp(const juce::MouseEvent& e)
{
    // A press beside the thumb moves the thumb's start to the release point. The travel test keeps
    // the division from hitting zero.
    if (!dragging && travel() > 0)
    {
        const float length = static_cast<float>(travel());
        if (vertical)
            setValue(1.0f - static_cast<float>(e.y) / length, true);
        else
            setValue(static_cast<float>(e.x) / length, true);
    }
    dragging = false;
}

void RFader::mouseDoubleClick(const juce::MouseEvent&)
{
    setValue(defaultValue, true);
}

void RFader::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    setValue(value + (vertical ? wheel.deltaY : wheel.deltaX), true);
}

void RFader::paint(juce::Graphics& g)
{
    if (!thumbImage.isValid() || !isEnabled())
        return;
    const int offset = thumbOffset();
    g.drawImageAt(thumbImage, vertical ? 0 : offset, vertical ? offset : 0);
}
