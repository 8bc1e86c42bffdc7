#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The 48x48 toolbar icon of a command, decoded from the PNG embedded in the
// program; null for a command without an icon.
std::unique_ptr<juce::Drawable> createToolbarIcon(int commandId);

// The embedded file name of a command's icon, empty when it has none.
const char* toolbarIconResourceName(int commandId);
