#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

class CGUIEditorListener;

// One colour of a control (or the panel's theme colour) as a swatch; a click
// opens a colour selector in a pop-up, and every change there applies at once
// and is stored as the layout property named (colour id + 100).
class ColourProperty : public juce::PropertyComponent
{
public:
    ColourProperty(const juce::String& name, juce::Component& component, int colourId, CGUIEditorListener& listener);

    void refresh() override;

    // The swatch filling the row.
    class ColourPropEditorComponent : public juce::Component, public juce::ChangeListener
    {
    public:
        explicit ColourPropEditorComponent(ColourProperty& owner);

        void paint(juce::Graphics& g) override;
        void mouseDown(const juce::MouseEvent& e) override;
        void changeListenerCallback(juce::ChangeBroadcaster* source) override;
        void refresh();

    private:
        ColourProperty& owner;
        juce::Colour shown;
    };

    juce::Colour getColour() const;
    void setColour(juce::Colour colour);

private:
    juce::Component& component;
    int colourId;
    CGUIEditorListener& listener;
    ColourPropEditorComponent swatch;
};
