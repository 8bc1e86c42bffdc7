#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The busy indicator of the loading overlay: twelve faint petals in a ring,
// and every 75 ms one dark petal that fades out over 500 ms, so the dark
// petals run round the ring.
class CSpinner : public juce::Component, private juce::Timer
{
public:
    CSpinner();

    void paint(juce::Graphics&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    // Ticks only while it is on screen.
    void updateTimer();

    // Fractions of a turn: 0, 0.0833, ... while they do not exceed 1 (13 values).
    static std::vector<float> petalAngles();
    int highlightedPetal() const { return lastPetal; }

private:
    // One petal filled dark; deleting it fades it out through the animator.
    class ProgressPetal : public juce::Component
    {
    public:
        explicit ProgressPetal(juce::Path outline) : shape(std::move(outline)) { setInterceptsMouseClicks(false, false); }
        void paint(juce::Graphics& g) override
        {
            g.setColour(juce::Colour(0xCC555555));
            g.fillPath(shape);
        }

    private:
        juce::Path shape;
    };

    void timerCallback() override;
    void updatePetalShape();
    juce::AffineTransform rotationFor(float angle) const;

    float petalWidth = 0.0f;
    float petalLength = 0.0f;
    float petalX = 0.0f;
    float petalY = 0.0f;
    juce::Path petal;
    int lastPetal = 0;
    const std::vector<float> angles = petalAngles();
};
