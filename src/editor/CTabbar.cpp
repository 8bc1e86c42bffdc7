#include "editor/CTabbar.h"

#include "editor/CUIListener.h"
#include "editor/EditorColours.h"
#include "model/MInstrument.h"

CTabbar::CTabbar(MInstrument& instrumentToShow, CUIListener& listenerToCall)
    : juce::TabbedButtonBar(juce::TabbedButtonBar::TabsAtTop), instrument(instrumentToShow), listener(listenerToCall)
{
    rebuildTabs();
}

void CTabbar::rebuildTabs()
{
    const juce::ScopedValueSetter<bool> quiet(rebuilding, true);
    clearTabs();
    int currentIndex = 0;
    for (size_t i = 0; i < instrument.groups.size(); ++i)
    {
        addTab(juce::String::fromUTF8(instrument.groups[i]->name.c_str()), EditorColours::background, -1);
        if (instrument.groups[i].get() == instrument.currentGroup)
            currentIndex = (int)i;
    }
    setCurrentTabIndex(currentIndex, false);
}

void CTabbar::currentTabChanged(int newIndex, const juce::String&)
{
    if (rebuilding || newIndex < 0 || newIndex >= (int)instrument.groups.size())
        return;
    instrument.currentGroup = instrument.groups[(size_t)newIndex].get();
    listener.refreshAll();
}
