#include "MapViewFixture.h"

using TabbarTest = MapViewFixture;

namespace
{
// Copies the names in list order, so a result taken before a move stays unchanged when the groups
// are reordered.
std::vector<std::string> groupNames(MInstrument& instrument)
{
    std::vector<std::string> names;
    for (const auto& g : instrument.groups)
        names.push_back(g->name);
    return names;
}
} // namespace

TEST_F(TabbarTest, TabsFollowTheGroupsWithTheirNamesAndColours)
{
    instrument().groups.front()->name = "";
    MGroup* strings = instrument().addGroup("Strings");
    selection().setCurrentGroup(strings);
    auto& tabs = mainComponent().getTabbar();
    tabs.rebuildTabs();
    ASSERT_EQ(tabs.getNumTabs(), 2);
    EXPECT_EQ(tabs.getTabNames(), juce::StringArray("<null>", "Strings"));
    EXPECT_EQ(tabs.getCurrentTabIndex(), 1);
    const bool firstActive = instrument().isActive(instrument().groups.front().get());
    EXPECT_EQ(tabs.getTabBackgroundColour(0), juce::Colour(firstActive ? CTabbar::activeColour : CTabbar::inactiveColour));
    EXPECT_EQ(tabs.getTabBackgroundColour(1), juce::Colour(instrument().isActive(strings) ? CTabbar::activeColour
                                                                                           : CTabbar::inactiveColour));
    // A current group that is not in the list: no tab is current.
    MGroup stray;
    selection().setCurrentGroup(&stray);
    tabs.rebuildTabs();
    EXPECT_EQ(tabs.getCurrentTabIndex(), -1);
    selection().setCurrentGroup(strings);
    tabs.rebuildTabs();

    // Choosing a tab makes its group current.
    tabs.setCurrentTabIndex(0, true);
    EXPECT_EQ(selection().currentGroup(), instrument().groups.front().get());
}

TEST_F(TabbarTest, GroupsMoveOnePlaceAndNeverPastTheEnds)
{
    instrument().groups.front()->name = "A";
    instrument().addGroup("B");
    instrument().addGroup("C");
    auto& tabs = mainComponent().getTabbar();
    selection().setCurrentGroup(instrument().groups[1].get());
    tabs.rebuildTabs();
    using Names = std::vector<std::string>;
    struct Case
    {
        const char* what;
        int tab, item;
        Names order;
        int currentTab;
    };
    const Case cases[] = {
        { "the first forward", 0, CTabbar::moveForwardItem, { "A", "B", "C" }, 1 },
        { "the last backward", 2, CTabbar::moveBackwardItem, { "A", "B", "C" }, 1 },
        { "menu dismissed", 1, 0, { "A", "B", "C" }, 1 },
        { "C forward", 2, CTabbar::moveForwardItem, { "A", "C", "B" }, 1 },
        { "A backward", 0, CTabbar::moveBackwardItem, { "C", "A", "B" }, 1 },
        { "B forward", 2, CTabbar::moveForwardItem, { "C", "B", "A" }, 1 },
        { "C backward", 0, CTabbar::moveBackwardItem, { "B", "C", "A" }, 1 },
    };
    int steps = 0;
    for (const auto& c : cases)
    {
        const Names before = groupNames(instrument());
        tabs.tabMenuChosen(c.tab, c.item);
        EXPECT_EQ(groupNames(instrument()), c.order) << c.what;
        EXPECT_EQ(tabs.getCurrentTabIndex(), c.currentTab) << c.what;
        EXPECT_EQ(tabs.getTabNames()[tabs.getCurrentTabIndex()], juce::String(selection().currentGroup()->name))
            << c.what << ": the current tab is the current group";
        if (before != c.order)
            ++steps;
    }
    // Every move is a step of its own, undone in turn.
    for (int i = 0; i < steps; ++i)
        ASSERT_TRUE(edits().undo());
    EXPECT_FALSE(edits().canUndo());
    EXPECT_EQ(groupNames(instrument()), (Names { "A", "B", "C" }));
    EXPECT_EQ(tabs.getTabNames(), juce::StringArray("A", "B", "C"));
    ASSERT_TRUE(edits().redo());
    EXPECT_EQ(groupNames(instrument()), (Names { "A", "C", "B" }));
}

TEST_F(TabbarTest, TheTabMenuSelectsAndDeselectsTheGroupAndShowsItInTheTabColour)
{
    MGroup* second = instrument().addGroup("Second");
    instrument().deactivateGroup(second);
    auto& tabs = mainComponent().getTabbar();
    tabs.rebuildTabs();
    ASSERT_FALSE(instrument().isActive(second));
    EXPECT_EQ(tabs.getTabBackgroundColour(1), juce::Colour(CTabbar::inactiveColour));

    // The menu of an inactive group offers "Select".
    const auto menuTexts = [&]
    {
        juce::StringArray texts;
        // The menu is built afresh on each call, so its second entry follows the group's present
        // state.
        const auto menu = tabs.tabMenu(1, "Second");
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            texts.add(it.getItem().text);
        return texts;
    };
    auto texts = menuTexts();
    EXPECT_EQ(texts, juce::StringArray("Second", "Select", "Delete", "Move Forward", "Move Backward"));

    // A right click on the tab, then "Select", as a user chooses it.
    auto* button = tabs.getTabButton(1);
    x.press(*button, button->getLocalBounds().getCentre(), 3);
    x.release(3);
    chooseMenuItem(1);
    // The click and the menu choice travel through the window system and the message loop, so the
    // result has to be waited for.
    ASSERT_TRUE(XInput::waitUntil([&] { return instrument().isActive(second); }));
    EXPECT_TRUE(XInput::waitUntil([&]
                                  { return tabs.getTabBackgroundColour(1) == juce::Colour(CTabbar::activeColour); }));
    keepScreenshot(tabs, "tabs-selected");

    EXPECT_EQ(menuTexts()[1], "Deselect");
    tabs.tabMenuChosen(1, CTabbar::toggleActiveItem);
    // The group's state is expected to flip at once, while the tab colour may follow later.
    EXPECT_FALSE(instrument().isActive(second));
    EXPECT_TRUE(XInput::waitUntil([&]
                                  { return tabs.getTabBackgroundColour(1) == juce::Colour(CTabbar::inactiveColour); }));
}

TEST_F(TabbarTest, DeleteFromTheTabMenuAsksAndKeepsTheLastGroup)
{
    MGroup* second = instrument().addGroup("Second");
    auto& tabs = mainComponent().getTabbar();
    tabs.rebuildTabs();
    ModalScript ok;
    // The answer is scripted before the call that asks, since done() is checked right after that
    // call returns.
    ok.then(ModalScript::click("OK"));
    tabs.tabMenuChosen(1, CTabbar::deleteItem);
    EXPECT_TRUE(ok.done());
    ASSERT_EQ(instrument().groups.size(), 1u);
    EXPECT_EQ(tabs.getNumTabs(), 1);
    (void)second;

    ModalScript last;
    last.then(ModalScript::click("OK"));
    tabs.tabMenuChosen(0, CTabbar::deleteItem);
    // Lets pending messages run first, so a late deletion would still be caught by the checks
    // below.
    pumpMessages();
    EXPECT_EQ(instrument().groups.size(), 1u) << "the last group stays";
    EXPECT_EQ(tabs.getNumTabs(), 1);
}

TEST_F(TabbarTest, SelectingAGroupFromTheTabMenuIsAStepUndoTakesBack)
{
    MGroup* second = instrument().addGroup("Second");
    instrument().deactivateGroup(second);
    auto& tabs = mainComponent().getTabbar();
    tabs.rebuildTabs();
    // Compared again after the undo, so the test holds whatever the history contained at the
    // start.
    const bool couldUndo = edits().canUndo();

    tabs.tabMenuChosen(1, CTabbar::toggleActiveItem);
    ASSERT_TRUE(instrument().isActive(second));
    // The active state is visible in two places, isActive() and the stored parameter; undo has to
    // bring both back together.
    EXPECT_EQ(second->params.active, 1);
    ASSERT_TRUE(edits().canUndo());
    EXPECT_FALSE(edits().isAtSavedState()) << "the stored active flag changed";

    ASSERT_TRUE(edits().undo());
    EXPECT_FALSE(instrument().isActive(second));
    EXPECT_EQ(second->params.active, 0);
    EXPECT_EQ(edits().canUndo(), couldUndo);
    ASSERT_TRUE(edits().redo());
    EXPECT_TRUE(instrument().isActive(second));
}
