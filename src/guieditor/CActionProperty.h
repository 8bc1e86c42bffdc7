#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CGUIEditorListener;
class MInstrument;

// What a control does (property "2"): an item of the control's action list,
// or a text typed in; for an action on groups also which groups (property "9").
class CActionProperty : public juce::PropertyComponent, private juce::ComboBox::Listener
{
public:
    CActionProperty(const juce::String& name, juce::Component& control, MInstrument& instrument,
                    CGUIEditorListener& listener);
    ~CActionProperty() override;

    void refresh() override;
    juce::ComboBox& getComboBox() { return box; }

    // The result of the group menu: 1 is the user's selected group, 1024
    // confirms the toggles.
    static constexpr int userSelectedGroupItem = 1;
    static constexpr int confirmItem = 1024;

private:
    void comboBoxChanged(juce::ComboBox* changed) override;
    // Asks which groups the action addresses; stores property "9" unless dismissed.
    void chooseTargetGroups();

    juce::Component& control;
    MInstrument& instrument;
    CGUIEditorListener& listener;
    juce::ComboBox box;
};
