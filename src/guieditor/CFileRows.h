#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CGUIEditorListener;
class CPlayerGUI;
class MInstrument;

// The rows that read files the user chooses. Their choosers are the editor's
// own dialogs rather than the platform's, the same on every system.

// An image for a knob, image button, fader or meter, shared with every other
// control that chose the same file.
class CImageProperty : public juce::ButtonPropertyComponent
{
public:
    CImageProperty(const juce::String& name, juce::Component& control, CPlayerGUI& panel, CGUIEditorListener& listener);

    void buttonClicked() override;
    juce::String getButtonText() const override;
    // What a click does after its chooser: false when the file is no image.
    bool chooseImage(const juce::File& file);

private:
    juce::Component& control;
    CPlayerGUI& panel;
    CGUIEditorListener& listener;
    juce::String chosenName;
};

// The panel's background image, which also gives the panel its size.
class CFileProperty : public juce::ButtonPropertyComponent
{
public:
    CFileProperty(const juce::String& name, CPlayerGUI& panel, MInstrument& instrument, CGUIEditorListener& listener);

    void buttonClicked() override;
    juce::String getButtonText() const override;
    void chooseBackground(const juce::File& file);

private:
    CPlayerGUI& panel;
    MInstrument& instrument;
    CGUIEditorListener& listener;
};

// Import and export of the layout as an XML file.
class CXMLProperty : public juce::PropertyComponent, private juce::Button::Listener
{
public:
    CXMLProperty(const juce::String& name, MInstrument& instrument, CGUIEditorListener& listener);
    ~CXMLProperty() override;

    void refresh() override {}
    void resized() override;

    // What the buttons do after their choosers; false when the file cannot be
    // read or written.
    bool importFrom(const juce::File& file);
    bool exportTo(const juce::File& file);

private:
    void buttonClicked(juce::Button* button) override;

    MInstrument& instrument;
    CGUIEditorListener& listener;
    juce::TextButton importButton { "Import" };
    juce::TextButton exportButton { "Export" };
};
