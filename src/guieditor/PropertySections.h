#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CGUIEditorListener;
class CPlayerGUI;
class MInstrument;

// The section "Player": background, size, layout import and export, theme colour.
void addPlayerSection(juce::PropertyPanel& panel, CPlayerGUI& player, MInstrument& instrument,
                      CGUIEditorListener& listener);

// The section "Selected " + the control's type name with that type's rows
// ("Selected None" without rows when nothing is selected).
void addSelectionSection(juce::PropertyPanel& panel, juce::Component* control, CPlayerGUI& player,
                         MInstrument& instrument, CGUIEditorListener& listener);
