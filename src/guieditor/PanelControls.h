#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CPlayerGUI;

// Control types the editor adds, by the id of their "Add Component" menu item.
namespace PanelControlId
{
enum
{
    knob = 1,
    customKnob = 2,
    label = 3,
    imageButton = 4,
    button = 5,
    keyboard = 6,
    comboBox = 7,
    fader = 8,
    levelMeter = 9
};
}

// The "Add Component" items in menu order: id and text.
struct PanelControlItem
{
    int id;
    const char* text;
};
extern const PanelControlItem kPanelControlItems[9];

// Adds a new control of the menu id with its top-left corner at position as
// the panel's front-most control (in its layout tree and on screen);
// popupParent shows a knob's value pop-up. Null for an unknown id.
juce::Component* addPanelControl(CPlayerGUI& panel, int id, juce::Point<int> position,
                                 juce::Component* popupParent);

// "Custom Knob", "Knob", "Fader", "Button", "Image Button", "Label",
// "Keyboard", "Combo Box", "Level Meter", "Unknown"; "None" for null.
juce::String panelControlTypeName(const juce::Component* control);
