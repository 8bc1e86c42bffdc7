#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The actions and parameters a control of the player can be bound to, with
// their layout ids and section headings, as the items of a combo box; none
// for a control that has no actions.
void addPlayerActionItems(juce::ComboBox& box, const juce::Component& control);
