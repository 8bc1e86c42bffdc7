#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CGUIEditorListener;

// The one list of the system's typeface names, in the order the system
// reports its fonts; built when a font row is first made.
class FontList : public juce::DeletedAtShutdown
{
public:
    ~FontList() override;
    static const juce::StringArray& getNames();
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(FontList)

private:
    FontList();
    juce::StringArray names;
};

// A button's caption or a label's text (layout property "8").
class CTitleProperty : public juce::TextPropertyComponent
{
public:
    CTitleProperty(const juce::String& name, juce::Component& control, CGUIEditorListener& listener);
    juce::String getText() const override;
    void setText(const juce::String& text) override;

private:
    juce::Component& control;
    CGUIEditorListener& listener;
};

// A label's typeface (property "6"); a new typeface starts at height 20.
class CFontProperty : public juce::ChoicePropertyComponent
{
public:
    CFontProperty(const juce::String& name, juce::Label& label, CGUIEditorListener& listener);
    int getIndex() const override;
    void setIndex(int index) override;

private:
    juce::Label& label;
    CGUIEditorListener& listener;
};

// A label's font height, 1 to 100 (property "7").
class CFontSizeProperty : public juce::SliderPropertyComponent
{
public:
    CFontSizeProperty(const juce::String& name, juce::Label& label, CGUIEditorListener& listener);
    double getValue() const override;
    void setValue(double value) override;

private:
    juce::Label& label;
    CGUIEditorListener& listener;
};

// A label's justification: left (1), right (2) or centred (36) (property "5").
class CJustificationProperty : public juce::ChoicePropertyComponent
{
public:
    CJustificationProperty(const juce::String& name, juce::Label& label, CGUIEditorListener& listener);
    int getIndex() const override;
    void setIndex(int index) override;

private:
    juce::Label& label;
    CGUIEditorListener& listener;
};

// Increment and decrement buttons on a row's slider; a drag of them is one step.
void makeStepSlider(juce::Slider& slider, CGUIEditorListener& listener, const juce::String& editName);
