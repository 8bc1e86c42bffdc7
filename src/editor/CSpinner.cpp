/*
 * Draws a ring of faint petals and, on each timer tick, lays a dark petal over the next place in
 * the ring. Both use the same petal path turned by rotationFor, which reads the measures that
 * updatePetalShape stores, so the shape has to be computed first. The timer runs according to
 * whether the component is showing.
 */
#include "editor/CSpinner.h"

namespace
{
constexpr int tickMs = 75;
constexpr int fadeMs = 500;
} // namespace

CSpinner::CSpinner()
{
    setBufferedToImage(true); // the faint ring is not redrawn on every tick
    setInterceptsMouseClicks(false, false);
}

std::vector<float> CSpinner::petalAngles()
{
    std::vector<float> result;
    // Twelve steps reach only 0.9996, so that value is included too, as index 12, almost a full
    // turn from index 0.
    for (float a = 0.0f; a <= 1.0f; a += 0.0833f)
        result.push_back(a);
    return result;
}

void CSpinner::updatePetalShape()
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    petalWidth = w / 11.0f;
    petalLength = h / 3.8f;
    petalX = w / 2.0f - petalWidth / 2.0f;
    petalY = h - petalLength;
    petal.clear();
    petal.addRoundedRectangle(petalX, petalY, petalWidth, petalLength, h / 40.0f, h / 40.0f);
}

juce::AffineTransform CSpinner::rotationFor(float angle) const
{
    const float pivotX = petalX + petalWidth / 2.0f;
    // Puts the pivot close to mid-height: at a height of 38 the petal is 10 long and starts at 28,
    // giving 28 - 9.09 = 18.91.
    const float pivotY = petalY - petalLength / 1.1f;
    return juce::AffineTransform::rotation(angle * juce::MathConstants<float>::twoPi, pivotX, pivotY);
}

void CSpinner::paint(juce::Graphics& g)
{
    updatePetalShape();
    g.setColour(juce::Colour(0x4C555555));
    // Leaves out the last angle, which would paint a second translucent petal over the first and
    // darken it.
    for (size_t i = 0; i + 1 < angles.size(); ++i)
    {
        auto rotated = petal;
        rotated.applyTransform(rotationFor(angles[i]));
        g.fillPath(rotated);
    }
}

void CSpinner::visibilityChanged()
{
    updateTimer();
}

void CSpinner::parentHierarchyChanged()
{
    updateTimer();
}

void CSpinner::updateTimer()
{
    // A timer that is already running is left alone, because starting it again would restart its
    // wait.
    if (!isShowing())
        stopTimer();
    else if (!isTimerRunning())
        startTimer(tickMs);
}

void CSpinner::timerCallback()
{
    // Cycles through 1 to 12; index 12 covers the place of petal 0.
    lastPetal = lastPetal < 12 ? lastPetal + 1 : 1;
    // A tick can come before the first paint has computed the shape.
    if (petal.isEmpty())
        updatePetalShape();
    auto rotated = petal;
    rotated.applyTransform(rotationFor(angles[(size_t)lastPetal]));

    // The animator keeps a fading image of the petal after it is deleted.
    ProgressPetal newest(rotated);
    // The animator only fades a component that is showing and takes its picture at its current
    // bounds, so the petal is added and sized before the fade.
    addAndMakeVisible(newest);
    newest.setBounds(getLocalBounds());
    juce::Desktop::getInstance().getAnimator().fadeOut(&newest, fadeMs);
    removeChildComponent(&newest);
}
