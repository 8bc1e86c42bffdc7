/*
 * Changes controls and the instrument through the rows of the property panel and checks where the
 * change arrives. A test usually adds a control from the menu, which leaves it selected, finds a
 * row by its name and sets a value there. The result is then read from the live component, from
 * the layout text parsed anew, or from the instrument itself, and in places the edit history is
 * stepped back to count or reverse the edits. The stored checks look at the last control of the
 * layout, so the control under test has to be the one added last.
 */
#include "GuiEditorFixture.h"

#include "guieditor/CActionProperty.h"
#include "guieditor/CControlOptionProperties.h"
#include "guieditor/CFileRows.h"
#include "guieditor/CLabelProperties.h"
#include "guieditor/ColourProperty.h"
#include "model/MGroup.h"
#include "params/description/ParameterDescription.h"
#include "player/layout/LayoutValues.h"

namespace
{
class GuiEditorPropertiesTest : public GuiEditorFixture
{
protected:
    // The stored element of the front-most control.
    LayoutNode lastStored() { return storedControls().back(); }
    // Reads one attribute of the last control from the current layout text. A missing attribute
    // gives "<absent>", which keeps it apart from one stored as an empty string; the target groups
    // of an action need that difference. At least one control must be stored, as the last one is
    // taken unchecked.
    std::string storedAttribute(const char* name)
    {
        // Kept in a local because attribute() hands back a pointer, which must not outlive the
        // element it was asked of.
        const auto element = lastStored();
        const std::string* value = element.attribute(name);
        return value != nullptr ? *value : std::string("<absent>");
    }

    // Picks a colour in the row's pop-up selector, as a user would, and closes it.
    void pickColour(const juce::String& rowName, juce::Colour colour)
    {
        // The swatch is reached by position, as the row's first child.
        auto* swatch = row(rowName)->getChildComponent(0);
        ASSERT_NE(swatch, nullptr);
        ModalScript script;
        // Queued before the press below, because the pop-up is answered while mouseDown() is still
        // running.
        script.then([colour](juce::Component& menu) {
            auto* selector = ModalScript::findChild<juce::ColourSelector>(menu);
            ASSERT_NE(selector, nullptr);
            EXPECT_EQ(selector->getName(), "Colour");
            selector->setCurrentColour(colour);
            // The selector announces a new colour by an asynchronous change message. Delivering it
            // now makes the row see the colour before the menu is closed.
            selector->dispatchPendingMessages();
            juce::PopupMenu::dismissAllActiveMenus();
        });
        swatch->mouseDown(mouseEvent(*swatch, { 5, 5 }, { 5, 5 }, juce::ModifierKeys::leftButtonModifier));
        EXPECT_TRUE(script.done());
    }

    // Undoes everything and returns how many steps that took. The document is back at its start
    // afterwards, so checks on the edited state have to come before the call.
    int undoSteps()
    {
        int steps = 0;
        // An undo that fails also ends the loop, so a stuck history cannot spin forever.
        while (edits->canUndo() && edits->undo())
            ++steps;
        return steps;
    }
};

TEST_F(GuiEditorPropertiesTest, SectionsListTheRowsOfTheSelectedType)
{
    const auto rowNames = [this] {
        // Top to bottom as the panel shows them.
        std::vector<juce::PropertyComponent*> rows;
        // A std::function, since the lambda calls itself to reach rows nested at any depth inside
        // the panel's sections.
        std::function<void(juce::Component&)> collect = [&](juce::Component& c) {
            for (auto* child : c.getChildren())
            {
                if (auto* property = dynamic_cast<juce::PropertyComponent*>(child))
                    rows.push_back(property);
                collect(*child);
            }
        };
        collect(editor->getPropertyPanel());
        // Rows of different sections have different parents, so their own y values cannot be
        // compared; screen positions can. The stable sort keeps rows of equal height on screen in
        // the order they were found.
        std::stable_sort(rows.begin(), rows.end(),
                         [](auto* a, auto* b) { return a->getScreenY() < b->getScreenY(); });
        juce::StringArray names;
        for (auto* property : rows)
            names.add(property->getName());
        return names;
    };
    // With nothing selected, just the player's own rows are there.
    EXPECT_EQ(rowNames(), juce::StringArray({ "background", "size", "XML", "theme color" }));

    struct Case
    {
        const char* item;
        juce::StringArray rows;
    };
    const juce::StringArray player { "background", "size", "XML", "theme color" };
    const Case cases[] = {
        { "Custom Knob", { "bounds", "image", "action" } },
        { "Knob", { "bounds", "outline color", "fill color", "action" } },
        { "Fader", { "bounds", "thumb image", "action" } },
        { "Button", { "bounds", "title", "normal color", "pressed color", "toggle", "note", "action" } },
        { "Image Button", { "bounds", "image", "toggle", "note", "action" } },
        { "Label", { "bounds", "title", "font", "font size", "alignment", "text color", "action" } },
        { "Keyboard",
          { "bounds", "range", "white color", "black color", "key hover color", "key down color", "line color",
            "show labels", "action" } },
        { "Combo Box",
          { "bounds", "text color", "outline color", "button color", "arrow color", "background color", "action" } },
        { "Level Meter", { "bounds", "image", "alpha mode", "action" } },
    };
    // Nine items in steps of 45 end at x = 10 + 8 * 45 = 370, still within the 593 pixels of the
    // panel.
    int x = 10;
    for (const auto& c : cases)
    {
        // addFromMenu() returns the overlay's selection. Clearing it first means that a non-null
        // result cannot be the control of the previous round.
        overlay().select(nullptr);
        ASSERT_NE(addFromMenu(c.item, { x, 10 }), nullptr);
        x += 45;
        auto expected = player;
        expected.addArray(c.rows);
        // Compared as one string, so that a failure prints both lists whole.
        EXPECT_EQ(rowNames().joinIntoString("|"), expected.joinIntoString("|")) << c.item;
        EXPECT_EQ(editor->getPropertyPanel().getSectionNames()[1], juce::String("Selected ") + c.item);
    }
}

TEST_F(GuiEditorPropertiesTest, BoundsAndSizeRowsReadTheirNumbersLikeAtoi)
{
    auto* knob = addFromMenu("Knob", { 10, 10 });
    ASSERT_NE(knob, nullptr);
    auto* bounds = rowOf<juce::TextPropertyComponent>("bounds");
    EXPECT_EQ(bounds->getText(), "10, 10, 40, 40");
    // Numbers left out count as zero, which gives the knob no width and no height.
    bounds->setText("10, 20");
    EXPECT_EQ(knob->getBounds(), juce::Rectangle<int>(10, 20, 0, 0));
    // Each part is read up to the first character that does not fit: " 5x" gives 5, " -7 " gives
    // -7, "abc" gives 0 and " 12" gives 12.
    bounds->setText(" 5x, -7 ,abc, 12");
    EXPECT_EQ(knob->getBounds(), juce::Rectangle<int>(5, -7, 0, 12));
    EXPECT_EQ(storedAttribute("y"), "-7");
    EXPECT_EQ(storedAttribute("height"), "12");

    // The panel's size lasts until the next reload: the layout keeps the background's.
    const auto storedBefore = instrument.layoutText;
    rowOf<juce::TextPropertyComponent>("size")->setText("200, 150");
    EXPECT_EQ(panel().getBounds(), juce::Rectangle<int>(0, 0, 200, 150));
    // The editor is 250 wider than its panel: 200 + 250 = 450. Its height does not follow the
    // panel down to 150.
    EXPECT_EQ(editor->getWidth(), 450);
    EXPECT_EQ(editor->getHeight(), 300);
    EXPECT_EQ(instrument.layoutText, storedBefore);
    editor->reloadLayout();
    EXPECT_EQ(panel().getBounds(), juce::Rectangle<int>(0, 0, 593, 242));
}

TEST_F(GuiEditorPropertiesTest, TitleFontSizeAndAlignmentRowsRestyleALabel)
{
    auto* label = dynamic_cast<juce::Label*>(addFromMenu("Label", { 10, 10 }));
    ASSERT_NE(label, nullptr);
    rowOf<juce::TextPropertyComponent>("title")->setText("Volume");
    EXPECT_EQ(label->getText(), "Volume");
    EXPECT_EQ(storedAttribute("8"), "Volume");

    // Stored before the typeface changes, so that the checks below can tell the label's live
    // height from the size in the layout.
    rowOf<CFontSizeProperty>("font size")->setValue(12.0);
    EXPECT_EQ(storedAttribute("7"), "12.0");
    auto* font = rowOf<CFontProperty>("font");
    // "<Serif>" is JUCE's placeholder for the platform's default serif typeface, so the test needs
    // no particular font installed.
    font->setIndex(1);
    EXPECT_EQ(label->getFont().getTypefaceName(), "<Serif>");
    EXPECT_FLOAT_EQ(label->getFont().getHeight(), 20.0f); // a new typeface starts at 20
    EXPECT_EQ(font->getIndex(), 1);
    EXPECT_EQ(storedAttribute("6"), "<Serif>");
    EXPECT_EQ(storedAttribute("7"), "12.0"); // the stored size stays

    rowOf<CJustificationProperty>("alignment")->setIndex(1);
    EXPECT_EQ(label->getJustificationType().getFlags(), 2);
    EXPECT_EQ(storedAttribute("5"), "2");
    struct Case
    {
        int flags, index;
    };
    // JUCE's flags are 1 for left, 2 for right, 4 for horizontally centred and 32 for vertically
    // centred. The row looks at the horizontal part: 34 = 2 + 32 is right, index 1, and 36 = 4 +
    // 32 is centred, index 2. The value 32 names no horizontal side and counts as centred too.
    for (const auto c : { Case { 36, 2 }, Case { 4, 2 }, Case { 32, 2 }, Case { 1, 0 }, Case { 2, 1 }, Case { 34, 1 } })
    {
        label->setJustificationType(juce::Justification(c.flags));
        EXPECT_EQ(rowOf<CJustificationProperty>("alignment")->getIndex(), c.index) << c.flags;
    }

    editor->reloadLayout(); // the stored height comes back
    // Fetched again, as the reload builds the controls anew from the text and the earlier pointer
    // no longer serves.
    auto* reloaded = panel().labels.getLast();
    EXPECT_EQ(reloaded->getFont().getTypefaceName(), "<Serif>");
    EXPECT_FLOAT_EQ(reloaded->getFont().getHeight(), 12.0f);
    EXPECT_EQ(reloaded->getText(), "Volume");
}

TEST_F(GuiEditorPropertiesTest, ColourSwatchPicksAColourAsOneStepAndStoresItInHex)
{
    auto* knob = addFromMenu("Knob", { 10, 10 });
    ASSERT_NE(knob, nullptr);
    pickColour("outline color", juce::Colour(0xff112233));
    EXPECT_EQ(knob->findColour(juce::Slider::rotarySliderOutlineColourId), juce::Colour(0xff112233));
    EXPECT_EQ(storedAttribute("16782198"), "ff112233");
    // An alpha below 0x10 is chosen because its eight-digit form would start with a zero; the
    // stored text has seven digits.
    pickColour("fill color", juce::Colour(0x0700ff00));
    EXPECT_EQ(storedAttribute("16782197"), "700ff00"); // lower case, no leading zeros

    // Adding the knob, then one step per pop-up.
    EXPECT_EQ(undoSteps(), 3);
    // undoSteps() has taken the added knob away again, which leaves the six of a new instrument.
    EXPECT_EQ(panel().knobs.size(), 6);
}

TEST_F(GuiEditorPropertiesTest, ThemeColourGoesIntoTheInstrumentAndUndoShowsTheOldOne)
{
    const auto original = instrument.params.themeColour;
    pickColour("theme color", juce::Colour(0xff204060));
    EXPECT_EQ(instrument.params.themeColour, 0xff204060u);
    ASSERT_FALSE(reportedScopes.empty());
    // The fixture records a scope before passing it on to the editor, so the last entry belongs to
    // the colour just picked.
    EXPECT_EQ(reportedScopes.back(), EditScope::parameters); // the layout text is unchanged
    EXPECT_EQ(panel().findColour(CPlayerGUI::themeColourId), juce::Colour(0xff204060));
    ASSERT_TRUE(edits->undo());
    EXPECT_EQ(instrument.params.themeColour, original);
    EXPECT_EQ(panel().findColour(CPlayerGUI::themeColourId), juce::Colour(original));
}

TEST_F(GuiEditorPropertiesTest, OptionNoteAndRangeRowsSetTheirProperties)
{
    auto* button = dynamic_cast<juce::Button*>(addFromMenu("Image Button", { 10, 10 }));
    ASSERT_NE(button, nullptr);
    auto* toggle = rowOf<COptionProperty>("toggle");
    toggle->setState(true);
    EXPECT_TRUE(button->getClickingTogglesState());
    EXPECT_EQ(storedAttribute("3"), "1");
    rowOf<CButtonNoteProperty>("note")->setValue(64.0);
    // The row's value is a double, yet the note is stored as a whole number.
    EXPECT_EQ(storedAttribute("10"), "64");
    EXPECT_DOUBLE_EQ(rowOf<CButtonNoteProperty>("note")->getValue(), 64.0);

    overlay().select(nullptr);
    auto* keyboard = dynamic_cast<CPlayerKeyboard*>(addFromMenu("Keyboard", { 100, 10 }));
    ASSERT_NE(keyboard, nullptr);
    rowOf<COptionProperty>("show labels")->setState(false);
    EXPECT_FALSE(keyboard->getShowLabels());
    // Attribute numbers are reused between control types: "3" is the toggle option of a button,
    // the labels option of a keyboard and the alpha mode of a level meter.
    EXPECT_EQ(storedAttribute("3"), "0");
    // Sent synchronously, so the row has taken both ends over before the next line reads them.
    // They are stored as lower end, comma, upper end.
    rowOf<CUIRangeProperty>("range")->getSlider().setMinAndMaxValues(40.0, 80.0, juce::sendNotificationSync);
    EXPECT_EQ(keyboard->getRangeStart(), 40);
    EXPECT_EQ(keyboard->getRangeEnd(), 80);
    EXPECT_EQ(storedAttribute("4"), "40,80");

    overlay().select(nullptr);
    auto* meter = dynamic_cast<RLevelMeter*>(addFromMenu("Level Meter", { 200, 10 }));
    ASSERT_NE(meter, nullptr);
    rowOf<COptionProperty>("alpha mode")->setState(true);
    EXPECT_TRUE(meter->getAlphaMode());
    EXPECT_EQ(storedAttribute("3"), "1");
}

TEST_F(GuiEditorPropertiesTest, ImageRowSharesImagesRefusesOtherFilesAndSizesTheControl)
{
    const auto strip = writePng("knob.png", 30, 90);
    const auto other = writePng("other.png", 20, 60, juce::Colours::blue);
    // The name ends in .png but the content is text, so the refusal below has to come from reading
    // the file, not from its extension.
    files.write("notes.png", { 'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e' });
    const juce::File notImage(files.native("notes.png"));

    auto* knob = dynamic_cast<CKnob*>(addFromMenu("Custom Knob", { 10, 10 }));
    ASSERT_NE(knob, nullptr);
    auto* imageRow = rowOf<CImageProperty>("image");
    EXPECT_EQ(imageRow->getButtonText(), "choose image ...");
    ASSERT_TRUE(imageRow->chooseImage(strip));
    EXPECT_EQ(imageRow->getButtonText(), "knob.png");
    // The strip is 30 by 90 and its frames are square, so the knob becomes 30 by 30 and stays
    // where it was.
    EXPECT_EQ(knob->getBounds(), juce::Rectangle<int>(10, 10, 30, 30)); // one frame
    // An image's id is the hash of its full path. It names the image element in the layout, and
    // the control refers to it through attribute "1".
    const int stripId = strip.getFullPathName().hashCode();
    EXPECT_EQ(storedAttribute("1"), std::to_string(stripId));
    ASSERT_EQ(storedImages().size(), 1u);
    EXPECT_EQ(storedImages()[0].name, std::to_string(stripId));

    EXPECT_FALSE(imageRow->chooseImage(notImage));
    // The row's caption falls back to the prompt although the knob keeps its earlier image.
    EXPECT_EQ(imageRow->getButtonText(), "choose image ...");
    const auto shown = playertest::takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "error");
    EXPECT_EQ(shown[0].text, "invalid image file");
    EXPECT_EQ(static_cast<int>(knob->getProperties()["1"]), stripId); // unchanged

    // A new image for the only user drops the old one at once.
    ASSERT_TRUE(imageRow->chooseImage(other));
    ASSERT_EQ(panel().images.size(), 1);
    EXPECT_EQ(storedImages()[0].name, std::to_string(other.getFullPathName().hashCode()));

    overlay().select(nullptr);
    auto* button = addFromMenu("Image Button", { 100, 10 });
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(rowOf<CImageProperty>("image")->chooseImage(strip));
    // An image button's two pictures lie side by side, so 30 by 90 gives a button 15 wide and 90
    // high.
    EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(100, 10, 15, 90)); // one half of the strip

    overlay().select(nullptr);
    auto* fader = dynamic_cast<RFader*>(addFromMenu("Fader", { 200, 10 }));
    ASSERT_NE(fader, nullptr);
    ASSERT_TRUE(rowOf<CImageProperty>("thumb image")->chooseImage(other));
    EXPECT_EQ(fader->getBounds(), juce::Rectangle<int>(200, 10, 40, 40)); // size kept
    EXPECT_TRUE(fader->getThumbImage().isValid());
    // The knob and the fader share the blue image, and the button holds the strip.
    EXPECT_EQ(panel().images.size(), 2); // both files, each once
    EXPECT_EQ(storedControlNames().back(), "fader"); // with an image it is written back
}

TEST_F(GuiEditorPropertiesTest, ActionRowStoresIdsTextsAndTargetGroups)
{
    // A new instrument already has one group, so the indices are 0 for Piano, 1 for Strings and 2
    // for Choir.
    instrument.groups.front()->name = "Piano";
    instrument.addGroup("Strings");
    instrument.addGroup("Choir");
    auto* button = addFromMenu("Button", { 10, 10 });
    ASSERT_NE(button, nullptr);
    auto& box = rowOf<CActionProperty>("action")->getComboBox();
    EXPECT_EQ(box.getTextWhenNothingSelected(), "Nothing");
    EXPECT_EQ(box.getNumItems(), 12);
    EXPECT_EQ(box.getItemText(box.indexOfItemId(102)), "Toggle group selection");

    box.setSelectedId(9, juce::sendNotificationSync);
    EXPECT_EQ(storedAttribute("2"), "9");
    // This action asks for no groups, so none are written.
    EXPECT_EQ(storedAttribute("9"), "<absent>");

    // Groups 0 and 2 switched on and confirmed.
    juce::StringArray offered;
    ModalScript script;
    script.then([&offered](juce::Component& menu) {
        offered = itemTexts(menu);
        for (const auto* name : { "Piano", "Choir" })
        {
            auto* toggle = ModalScript::findButton(menu, name);
            ASSERT_NE(toggle, nullptr) << name;
            // Notifies as a user's click would, so that listeners hear of the new state.
            toggle->setToggleState(true, juce::sendNotification);
        }
        chooseItem("Confirm")(menu);
    });
    // Choosing this action opens the group menu, and the synchronous notification means that the
    // script has answered it by the time the call returns.
    box.setSelectedId(102, juce::sendNotificationSync);
    ASSERT_TRUE(script.done());
    EXPECT_TRUE(offered.contains("Which group to control?"));
    EXPECT_TRUE(offered.contains("user selected group"));
    // Target groups are stored as a bit mask: groups 0 and 2 give 1 + 4 = 5.
    EXPECT_EQ(storedAttribute("9"), "5");
    EXPECT_EQ(storedAttribute("2"), "102");

    script.then(chooseItem("user selected group"));
    box.setSelectedId(101, juce::sendNotificationSync);
    ASSERT_TRUE(script.done());
    // Following the user's selection is stored as an empty text, not by removing the attribute.
    EXPECT_EQ(storedAttribute("9"), "");
    EXPECT_EQ(storedAttribute("2"), "101");

    // A dismissed group menu keeps the groups; the action is still taken.
    script.then([](juce::Component&) { juce::PopupMenu::dismissAllActiveMenus(); });
    box.setSelectedId(100, juce::sendNotificationSync);
    ASSERT_TRUE(script.done());
    EXPECT_EQ(storedAttribute("9"), "");
    EXPECT_EQ(storedAttribute("2"), "100");

    box.setText("my own action", juce::sendNotificationSync);
    EXPECT_EQ(button->getProperties()["2"].toString(), "my own action");
    box.setText({}, juce::sendNotificationSync);
    EXPECT_EQ(button->getProperties()["2"].toString(), "my own action"); // an empty text stores nothing

    struct Case
    {
        const char* item;
        int items;
        int id;
        const char* text;
    };
    // Besides the number of items, one id per type is looked up to check its text. Controller 7
    // has the id 207, that is 200 + 7, and a keyboard's channel 16 has the id 16.
    const Case cases[] = {
        { "Label", 3, 3, "Selected Groups" },
        { "Knob", 17 + 128, 207, "MIDI CC#7 Volume (coarse)" },
        { "Combo Box", 10, 102, "Group output stereo channel" },
        { "Keyboard", 16, 16, "MIDI Channel 16" },
        { "Level Meter", 34, 34, "All Output Right" },
    };
    // Starts to the right of the button, which covers x = 10 to 50.
    int x = 60;
    for (const auto& c : cases)
    {
        overlay().select(nullptr);
        ASSERT_NE(addFromMenu(c.item, { x, 10 }), nullptr);
        x += 45;
        auto& items = rowOf<CActionProperty>("action")->getComboBox();
        EXPECT_EQ(items.getNumItems(), c.items) << c.item;
        EXPECT_EQ(items.getItemText(items.indexOfItemId(c.id)), c.text) << c.item;
    }
}

TEST_F(GuiEditorPropertiesTest, BackgroundRowSetsImageSizeAndFileAsOneUndoableStep)
{
    const auto background = writePng("skin.png", 300, 200);
    auto* backgroundRow = rowOf<CFileProperty>("background");
    EXPECT_EQ(backgroundRow->getButtonText(), "Choose One ...");

    // Three bytes that are no image: the row must leave the panel's size alone and add no undo
    // step.
    files.write("broken.png", { 1, 2, 3 });
    backgroundRow->chooseBackground(juce::File(files.native("broken.png")));
    EXPECT_FALSE(edits->canUndo());
    EXPECT_EQ(panel().getWidth(), 593);

    backgroundRow->chooseBackground(background);
    EXPECT_EQ(panel().getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    EXPECT_EQ(editor->getWidth(), 550);
    // The name is kept without its folder, and the file's own bytes go into the instrument beside
    // it.
    EXPECT_EQ(instrument.backgroundFileName, "skin.png");
    EXPECT_EQ(instrument.backgroundImage, TempFolder::read(files.native("skin.png")));
    EXPECT_EQ(*storedLayout().attribute("width"), "300");
    EXPECT_EQ(rowOf<CFileProperty>("background")->getButtonText(), "skin.png");

    // A single undo has to bring back the name, the bytes and the panel's size together.
    ASSERT_TRUE(edits->undo());
    EXPECT_TRUE(instrument.backgroundFileName.empty());
    EXPECT_TRUE(instrument.backgroundImage.empty());
    EXPECT_EQ(panel().getBounds(), juce::Rectangle<int>(0, 0, 593, 242));
    ASSERT_TRUE(edits->redo());
    EXPECT_EQ(panel().getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
}
} // namespace

// The parameters a knob, fader or combo box can drive are those the parameter
// description binds to a player control, under their ids and names.
TEST_F(GuiEditorPropertiesTest, ParameterActionsAreTheDescribedPlayerControls)
{
    struct Case
    {
        const char* menuItem;
        std::vector<const ParameterField*> fields;
        int others; // items that drive no field: pitch bend and the 128 controllers
        int id;
        const char* text;
    };
    const Case cases[] = {
        { "Custom Knob", playerKnobFields(), 1 + 128, 9, "Pitch Bend" },
        { "Fader", playerKnobFields(), 1 + 128, 2, "Gain" },
        { "Combo Box", playerComboFields(), 0, 100, "Group selection type" },
    };
    int x = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.menuItem);
        ASSERT_NE(addFromMenu(c.menuItem, { x, 10 }), nullptr);
        x += 60;
        auto& box = rowOf<CActionProperty>("action")->getComboBox();
        // The exact count, with the lookup of every described field below, shows that the list
        // holds no further entries.
        EXPECT_EQ(box.getNumItems(), static_cast<int>(c.fields.size()) + c.others);
        // For an unknown id, indexOfItemId() gives -1 and the item text is then empty, so a
        // missing field fails as a wrong name.
        for (const auto* field : c.fields)
            EXPECT_EQ(box.getItemText(box.indexOfItemId(field->player.id)), juce::String(field->player.name))
                << field->name;
        // Pitch bend is checked here because no described field covers it. The combo box has no
        // such extras, so its id 100 is one of the fields.
        EXPECT_EQ(box.getItemText(box.indexOfItemId(c.id)), c.text);
    }
}
