/*
 * Draws and lays out the overlay of a background task and holds the keyboard meanwhile:
 * takeKeyboardFocus remembers the focused component, keyPressed consumes plain keys, and
 * giveFocusBack returns the focus.
 */
#include "editor/CLoadingComponent.h"

CLoadingComponent::CLoadingComponent()
{
    setOpaque(true);
    setInterceptsMouseClicks(true, true);
    setWantsKeyboardFocus(true);
    hint.setJustificationType(juce::Justification::centred);
    hint.setColour(juce::Label::textColourId, juce::Colours::black); // readable on the light background under any look-and-feel
    addAndMakeVisible(spinner);
    addAndMakeVisible(hint);
    addAndMakeVisible(progressBar);
}

void CLoadingComponent::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);
}

void CLoadingComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // In an area 625 high the spinner spans 250 to 300, the hint 310 to 360 and the bar 370 to
    // 395.
    spinner.setBounds((w - 50) / 2, (h - 125) / 2, 50, 50);
    hint.setBounds(0, spinner.getBottom() + 10, w, 50);
    progressBar.setBounds(50, hint.getBottom() + 10, w - 100, 25);
}

void CLoadingComponent::setHintText(const juce::String& text)
{
    hint.setText(text, juce::dontSendNotification);
}

void CLoadingComponent::takeKeyboardFocus()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // A repeated call while the overlay has the focus must not remember the overlay itself.
    if (focused != this)
        focusedBefore = focused;
    grabKeyboardFocus();
}

void CLoadingComponent::giveFocusBack()
{
    // The safe pointer reads null if the component was deleted meanwhile, and a hidden one cannot
    // take the focus.
    if (auto* previous = focusedBefore.getComponent(); previous != nullptr && previous->isShowing())
        previous->grabKeyboardFocus();
    focusedBefore = nullptr;
}

bool CLoadingComponent::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return !(mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown());
}
