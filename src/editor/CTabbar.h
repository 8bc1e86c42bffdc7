#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CDocumentEdits;
class CUIListener;
class MGroup;
class MInstrument;

// One tab per group of the instrument; the current tab is the current group.
// A tab is sky blue while its group is active. Its menu selects or deselects
// the group, deletes it, or moves it one place forward or backward (a
// recorded document edit).
class CTabbar : public juce::TabbedButtonBar
{
public:
    CTabbar(MInstrument& instrument, CUIListener& listener, CDocumentEdits& edits);

    static constexpr juce::uint32 activeColour = 0xFF87CEEB;
    static constexpr juce::uint32 inactiveColour = 0xFFD3D3D3;

    // The tab menu's items.
    enum MenuItem
    {
        deleteItem = 1,
        toggleActiveItem = 2,
        moveForwardItem = 3,
        moveBackwardItem = 4
    };

    // Rebuilds the tabs from the groups and selects the current group's tab.
    void rebuildTabs();
    // Names and colours of the tabs again, after a rename or an activation.
    void refreshNamesAndColours();

    void currentTabChanged(int newIndex, const juce::String& name) override;
    void popupMenuClickOnTab(int tabIndex, const juce::String& tabName) override;

    juce::PopupMenu tabMenu(int tabIndex, const juce::String& tabName) const;
    void tabMenuChosen(int tabIndex, int itemId);

    static juce::String tabName(const MGroup& group);

private:
    juce::Colour colourFor(const MGroup& group) const;

    CUIListener& listener;
    MInstrument& instrument;
    CDocumentEdits& edits;
    bool rebuilding = false;
};
