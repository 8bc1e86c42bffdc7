#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CGUIEditorListener;

// A control's position and size ("x, y, width, height"), or in size mode the
// panel's size ("width, height"), as one line of text.
class CBoundProperty : public juce::TextPropertyComponent
{
public:
    CBoundProperty(const juce::String& name, juce::Component& component, CGUIEditorListener& listener, bool sizeMode);

    juce::String getText() const override;
    void setText(const juce::String& text) override;

private:
    juce::Component& component;
    CGUIEditorListener& listener;
    bool sizeMode;
};
