#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A fader made of a thumb image sliding over the panel's background; value 1
// is the top (or right) end. It draws no track of its own.
class RFader : public juce::Component, public juce::SettableTooltipClient
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void faderValueChanged(RFader* fader, bool notify) = 0;
    };

    RFader();

    void setValue(float newValue, bool notify);
    float getValue() const { return value; }
    void setThumbImage(const juce::Image& image);
    const juce::Image& getThumbImage() const { return thumbImage; }
    void setListener(Listener* newListener) { listener = newListener; }
    bool isDragging() const { return dragging; }
    // Pixels the thumb can move: the fader's length less the thumb's.
    int travel() const;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;

private:
    // Thumb offset from the top (or left) in pixels for the current value.
    int thumbOffset() const;

    juce::Image thumbImage;
    float value = 1.0f;
    int dragOffset = 0;
    bool vertical = true;
    bool dragging = false;
    float defaultValue = 1.0f;
    Listener* listener = nullptr;
};
