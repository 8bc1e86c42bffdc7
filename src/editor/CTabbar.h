#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MInstrument;
class CUIListener;

// One tab per group of the instrument; the current tab is the current group.
// The tab menu, colours and renaming come with the group views.
class CTabbar : public juce::TabbedButtonBar
{
public:
    CTabbar(MInstrument& instrument, CUIListener& listener);

    // Rebuilds the tabs from the groups and selects the current group's tab.
    void rebuildTabs();
    void currentTabChanged(int newIndex, const juce::String& name) override;

private:
    MInstrument& instrument;
    CUIListener& listener;
    bool rebuilding = false;
};
