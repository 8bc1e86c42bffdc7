#include "editor/CTabbar.h"

#include "editor/CDocumentEdits.h"
#include "editor/CUIListener.h"
#include "editor/EditorMessages.h"
#include "model/MInstrument.h"

CTabbar::CTabbar(MInstrument& instrumentToShow, CUIListener& listenerToCall, CDocumentEdits& documentEdits)
    : juce::TabbedButtonBar(juce::TabbedButtonBar::TabsAtTop), listener(listenerToCall), instrument(instrumentToShow),
      edits(documentEdits)
{
    rebuildTabs();
}

juce::String CTabbar::tabName(const MGroup& group)
{
    return group.name.empty() ? juce::String("<null>") : fromUtf8(group.name);
}

juce::Colour CTabbar::colourFor(const MGroup& group) const
{
    return juce::Colour(instrument.isActive(&group) ? activeColour : inactiveColour);
}

void CTabbar::rebuildTabs()
{
    const juce::ScopedValueSetter<bool> quiet(rebuilding, true);
    clearTabs();
    int currentIndex = -1;
    for (size_t i = 0; i < instrument.groups.size(); ++i)
    {
        const MGroup& group = *instrument.groups[i];
        addTab(tabName(group), colourFor(group), -1);
        if (&group == edits.getSelection().currentGroup())
            currentIndex = (int)i;
    }
    setCurrentTabIndex(currentIndex, false);
}

void CTabbar::refreshNamesAndColours()
{
    // Tabs and groups may differ in number until the next rebuild, so only the indices both have
    // are updated.
    const int count = std::min(getNumTabs(), (int)instrument.groups.size());
    for (int i = 0; i < count; ++i)
    {
        const MGroup& group = *instrument.groups[(size_t)i];
        if (getTabBackgroundColour(i) != colourFor(group))
        {
            setTabBackgroundColour(i, colourFor(group));
            repaint();
        }
        setTabName(i, tabName(group));
    }
}

void CTabbar::currentTabChanged(int newIndex, const juce::String&)
{
    if (rebuilding)
        return;
    edits.getSelection().setCurrentGroupIndex(instrument, newIndex);
    listener.refreshAll();
}

juce::PopupMenu CTabbar::tabMenu(int tabIndex, const juce::String& name) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader(name);
    const bool active = tabIndex >= 0 && tabIndex < (int)instrument.groups.size() &&
                        instrument.isActive(instrument.groups[(size_t)tabIndex].get());
    menu.addItem(toggleActiveItem, active ? "Deselect" : "Select");
    menu.addItem(deleteItem, "Delete");
    menu.addItem(moveForwardItem, "Move Forward");
    menu.addItem(moveBackwardItem, "Move Backward");
    return menu;
}

void CTabbar::popupMenuClickOnTab(int tabIndex, const juce::String& name)
{
    // The menu returns at once and its choice arrives later, when the bar may already be deleted.
    juce::Component::SafePointer<CTabbar> self(this);
    tabMenu(tabIndex, name).showMenuAsync(juce::PopupMenu::Options().withTargetComponent(getTabButton(tabIndex)),
                                          [self, tabIndex](int chosen)
                                          {
                                              if (self != nullptr)
                                                  self->tabMenuChosen(tabIndex, chosen);
                                          });
}

void CTabbar::tabMenuChosen(int tabIndex, int itemId)
{
    // The index was taken when the menu opened, so it is checked against the groups as they are
    // now.
    const int count = (int)instrument.groups.size();
    if (tabIndex < 0 || tabIndex >= count)
        return;
    MGroup* group = instrument.groups[(size_t)tabIndex].get();
    switch (itemId)
    {
    case deleteItem:
        listener.deleteGroup(group);
        break;
    case toggleActiveItem:
        listener.toggleGroupActive(group);
        break;
    case moveForwardItem:
    case moveBackwardItem:
    {
        // Forward means towards the first tab: tab 2 goes to 1, while tab 0 would go to -1 and is
        // left where it is.
        const int target = itemId == moveForwardItem ? tabIndex - 1 : tabIndex + 1;
        if (target < 0 || target >= count)
            return;
        edits.perform(makeMoveGroupEdit(tabIndex, target), "Move Group");
        rebuildTabs();
        // Makes the moved group current through currentTabChanged if its tab was not the current
        // one. This has to follow the rebuild, as the target index refers to the new order.
        setCurrentTabIndex(target, true);
        break;
    }
    default:
        break; // dismissed
    }
}
