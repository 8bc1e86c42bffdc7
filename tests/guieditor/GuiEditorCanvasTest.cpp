/*
 * Drives the layout editor with simulated clicks, drags, keys and menu choices, and checks that
 * its views of the layout stay in step. A gesture goes to the overlay, which selects or changes a
 * component of the panel; the property panel then shows the new values, and the change lands in
 * the instrument's layout text as an undo step. Undo and reloadLayout build the controls anew from
 * that text, so component pointers taken earlier must not be used afterwards. A control has to be
 * selected by one click before a later drag or key can change it.
 */
#include "GuiEditorFixture.h"

#include "guieditor/CFileRows.h"
#include "guieditor/PanelControls.h"

namespace
{
class GuiEditorCanvasTest : public GuiEditorFixture
{
protected:
    // The first plain knob of the default layout: 75, 123, 40 x 40.
    juce::Component& firstKnob() { return *panel().knobs.getFirst(); }

    // The point (90, 140) lies well inside the knob's 75..115 by 123..163 area, away from the
    // resize edges. The click goes through the overlay, so the selection is made the way a user
    // makes it, and a failed selection is reported here.
    juce::Component& selectFirstKnob()
    {
        click({ 90, 140 });
        EXPECT_EQ(overlay().getSelected(), &firstKnob());
        return firstKnob();
    }

    // Calls the overlay directly, so no keyboard focus is needed. The result tells whether the
    // overlay took the key, not whether anything changed.
    bool press(int keyCode, juce::ModifierKeys mods = {})
    {
        return overlay().keyPressed(juce::KeyPress(keyCode, mods, 0));
    }
};

TEST_F(GuiEditorCanvasTest, EditorShowsThePanelAtItsSizeWithThePropertiesOnTheRight)
{
    EXPECT_EQ(panel().getBounds(), juce::Rectangle<int>(0, 0, 593, 242));
    EXPECT_EQ(overlay().getBounds(), panel().getBounds());
    // The property panel adds a fixed 250 pixels to the panel's width. The height does not follow
    // a low panel down: both 242 and 150 give an editor 300 high.
    EXPECT_EQ(editor->getWidth(), 593 + 250);
    EXPECT_EQ(editor->getHeight(), 300);
    EXPECT_EQ(editor->getPropertyPanel().getBounds(), juce::Rectangle<int>(593, 0, 250, 300));
    EXPECT_EQ(editor->getPropertyPanel().getSectionNames(), juce::StringArray({ "Player", "Selected None" }));

    // Changing the text alone does not touch the open editor; reloadLayout has to follow before
    // the new size of 200 x 150 can be seen.
    instrument.layoutText = "<player width=\"200\" height=\"150\"><images/></player>";
    editor->reloadLayout();
    EXPECT_EQ(editor->getWidth(), 450);
    EXPECT_EQ(editor->getHeight(), 300);
    EXPECT_EQ(overlay().getBounds(), juce::Rectangle<int>(0, 0, 200, 150));
    EXPECT_EQ(editor->getPropertyPanel().getBounds(), juce::Rectangle<int>(200, 0, 250, 300));
}

TEST_F(GuiEditorCanvasTest, AddComponentMenuAddsEachControlTypeAtTheClick)
{
    struct Case
    {
        const char* item;
        const char* typeName;
        int width, height;
        const char* storedAs; // null: not written back without an image
    };
    // The typeName is what the live component reports, while storedAs is the element name in the
    // layout text. The two differ in detail: a plain and a custom knob are both stored as "knob",
    // and both button types as "button".
    const Case cases[] = {
        { "Knob", "Knob", 40, 40, "knob" },
        { "Custom Knob", "Custom Knob", 40, 40, "knob" },
        { "Fader", "Fader", 40, 40, nullptr },
        { "Button", "Button", 40, 40, "button" },
        { "Image Button", "Image Button", 40, 40, "button" },
        { "Label", "Label", 40, 40, "label" },
        { "Keyboard", "Keyboard", 40, 40, "keyboard" },
        { "Combo Box", "Combo Box", 40, 40, "combo" },
        { "Level Meter", "Level Meter", 2, 14, "meter" },
    };
    int x = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.item);
        const int before = panel().controls.size();
        auto* control = addFromMenu(c.item, { x, 10 });
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(panelControlTypeName(control), c.typeName);
        EXPECT_EQ(control->getBounds(), juce::Rectangle<int>(x, 10, c.width, c.height));
        EXPECT_TRUE(control->isVisible());
        EXPECT_EQ(panel().controls.size(), before + 1);
        // A new control must be last in the control list, in the child order and in the stored
        // layout alike, since last means front-most in each of them.
        EXPECT_EQ(panel().controls.getLast(), control);
        EXPECT_EQ(panel().getChildren().getLast(), control);
        EXPECT_EQ(editor->getPropertyPanel().getSectionNames()[1], juce::String("Selected ") + c.typeName);
        // Recorded in the instrument's layout text as the front-most control.
        EXPECT_TRUE(edits->canUndo());
        if (c.storedAs != nullptr)
        {
            EXPECT_EQ(storedControlNames().back(), c.storedAs);
        }
        // The step of 45 leaves a 5 pixel gap after a 40 pixel control, so the next right click
        // lands on empty space and opens the add menu instead of the action menu.
        x += 45;
    }
    // The meter is held full and shows output channel 1.
    auto* meter = dynamic_cast<RLevelMeter*>(panel().controls.getLast());
    ASSERT_NE(meter, nullptr);
    EXPECT_TRUE(meter->isHeld());
    EXPECT_EQ(static_cast<int>(meter->getProperties()["2"]), 1);
    auto* imageButton = dynamic_cast<juce::ImageButton*>(panel().buttons.getLast());
    ASSERT_NE(imageButton, nullptr);
    EXPECT_EQ(static_cast<int>(imageButton->getProperties()["1"]), 0);
    EXPECT_EQ(dynamic_cast<juce::Label*>(panel().labels.getLast())->getText(), "label");
}

TEST_F(GuiEditorCanvasTest, ContextMenusOfferAddingOnEmptySpaceAndActionsOnAControl)
{
    juce::StringArray addItems, actionItems;
    ModalScript script;
    // The handler is queued before the click because it runs while the menu is open; it has to
    // close the menu too, and the collected texts are checked as soon as rightClick returns.
    script.then([&](juce::Component& menu) {
        addItems = itemTexts(menu);
        juce::PopupMenu::dismissAllActiveMenus();
    });
    rightClick({ 20, 20 });
    EXPECT_EQ(addItems, juce::StringArray({ "Add Component", "Knob", "Custom Knob", "Fader", "Button", "Image Button",
                                            "Label", "Keyboard", "Combo Box", "Level Meter" }));
    EXPECT_EQ(overlay().getSelected(), nullptr);
    EXPECT_FALSE(edits->canUndo()); // a dismissed menu changes nothing

    // A right click on an unselected control selects it and offers its actions.
    script.then([&](juce::Component& menu) {
        actionItems = itemTexts(menu);
        juce::PopupMenu::dismissAllActiveMenus();
    });
    rightClick({ 90, 140 });
    EXPECT_EQ(overlay().getSelected(), &firstKnob());
    EXPECT_EQ(actionItems, juce::StringArray({ "Action List", "Bring to the front", "Send to the back", "Delete" }));
}

TEST_F(GuiEditorCanvasTest, ClickSelectsTheBackMostControlUnderThePointAndEmptySpaceSelectsNothing)
{
    // The two default labels overlap on the row y = 82.
    auto* backLabel = panel().labels[0];
    auto* frontLabel = panel().labels[1];
    ASSERT_TRUE(backLabel->getBounds().contains(200, 82) && frontLabel->getBounds().contains(200, 82));
    // Index 0 is the back-most control. Where both labels contain the point, the overlay is
    // expected to pick that one, although the other is drawn over it.
    click({ 200, 82 });
    EXPECT_EQ(overlay().getSelected(), backLabel);
    EXPECT_EQ(editor->getPropertyPanel().getSectionNames()[1], "Selected Label");

    click({ 20, 20 });
    EXPECT_EQ(overlay().getSelected(), nullptr);
    EXPECT_EQ(editor->getPropertyPanel().getSectionNames()[1], "Selected None");
}

TEST_F(GuiEditorCanvasTest, HitTestFindsEdgesWithinTwoPixelsAndMovesInside)
{
    selectFirstKnob(); // 75, 123, 40 x 40: right edge 115, bottom 163
    struct Case
    {
        juce::Point<int> point;
        int mode;
        juce::MouseCursor::StandardCursorType cursor;
    };
    using C = juce::MouseCursor;
    // Each edge reaches from two pixels before its coordinate to one pixel after it. For the left
    // edge at 75 that is 73 to 76, so 72 hits nothing and 77 already moves; for the right edge at
    // 115, 116 still resizes and 117 does not.
    const Case cases[] = {
        { { 90, 140 }, CGUIEditorMask::move, C::UpDownLeftRightResizeCursor },
        { { 77, 125 }, CGUIEditorMask::move, C::UpDownLeftRightResizeCursor },
        { { 73, 140 }, CGUIEditorMask::leftEdge, C::LeftRightResizeCursor },
        { { 76, 140 }, CGUIEditorMask::leftEdge, C::LeftRightResizeCursor },
        { { 72, 140 }, CGUIEditorMask::none, C::NormalCursor },
        { { 116, 140 }, CGUIEditorMask::rightEdge, C::LeftRightResizeCursor },
        { { 117, 140 }, CGUIEditorMask::none, C::NormalCursor },
        { { 90, 121 }, CGUIEditorMask::topEdge, C::UpDownResizeCursor },
        { { 90, 164 }, CGUIEditorMask::bottomEdge, C::UpDownResizeCursor },
        { { 90, 165 }, CGUIEditorMask::none, C::NormalCursor },
        { { 75, 123 }, CGUIEditorMask::topEdge, C::UpDownResizeCursor }, // a corner resizes vertically
        { { 300, 20 }, CGUIEditorMask::none, C::NormalCursor },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.point.toString());
        // hitTest also sets the overlay's cursor, so it must run before the cursor is compared.
        EXPECT_EQ(overlay().hitTest(c.point), c.mode);
        EXPECT_EQ(overlay().getMouseCursor(), juce::MouseCursor(c.cursor));
    }
    // Without a selection even a point in the middle of a control hits nothing, because only the
    // selected control can be moved or resized.
    overlay().select(nullptr);
    EXPECT_EQ(overlay().hitTest({ 90, 140 }), CGUIEditorMask::none);
}

TEST_F(GuiEditorCanvasTest, DraggingMovesAndResizesWithoutLimitsAsOneUndoStepEach)
{
    struct Case
    {
        juce::Point<int> from, to;
        juce::Rectangle<int> result;
    };
    // The results start from 75, 123, 40 x 40. The last move shifts by -290, -440 and so ends at
    // -215, -317. Pulling the top edge up by 10 lowers y to 113 and raises the height to 50, which
    // keeps the bottom at 163.
    const Case cases[] = {
        { { 90, 140 }, { 100, 150 }, { 85, 133, 40, 40 } },  // move
        { { 75, 140 }, { 125, 140 }, { 125, 123, 10, 40 } }, // left edge 10 past the right edge
        { { 115, 140 }, { 135, 140 }, { 75, 123, 60, 40 } }, // right edge
        { { 90, 123 }, { 90, 113 }, { 75, 113, 40, 50 } },   // top edge
        { { 90, 163 }, { 90, 173 }, { 75, 123, 40, 50 } },   // bottom edge
        { { 90, 140 }, { -200, -300 }, { -215, -317, 40, 40 } }, // off the panel: no clamping
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from.toString() + " to " + c.to.toString());
        // The knob is looked up and selected again in each round, because the undo at the end of
        // the previous round replaced the components and cleared the selection.
        auto& knob = selectFirstKnob();
        const auto original = knob.getBounds();
        drag(c.from, c.to);
        EXPECT_EQ(knob.getBounds(), c.result);
        EXPECT_EQ(rowOf<juce::TextPropertyComponent>("bounds")->getText(),
                  juce::String(c.result.getX()) + ", " + juce::String(c.result.getY()) + ", "
                      + juce::String(c.result.getWidth()) + ", " + juce::String(c.result.getHeight()));
        const auto stored = storedControls()[3]; // two labels and the keyboard, then the knob
        EXPECT_EQ(*stored.attribute("x"), std::to_string(c.result.getX()));
        EXPECT_EQ(*stored.attribute("width"), std::to_string(c.result.getWidth()));

        ASSERT_TRUE(edits->undo()); // the whole drag is one step
        // The local knob reference belongs to the panel before the undo, so the new first knob is
        // fetched for this check.
        EXPECT_EQ(firstKnob().getBounds(), original);
        EXPECT_EQ(overlay().getSelected(), nullptr); // the editor was rebuilt
    }
}

TEST_F(GuiEditorCanvasTest, ClickThatSelectsDoesNotDrag)
{
    const auto original = firstKnob().getBounds();
    // The same gesture on an already selected knob would move it by 40, 30. Here the press is used
    // up by the selection, so the bounds stay and no undo step is made.
    drag({ 90, 140 }, { 130, 170 });
    EXPECT_EQ(overlay().getSelected(), &firstKnob());
    EXPECT_EQ(firstKnob().getBounds(), original);
    EXPECT_FALSE(edits->canUndo());
}

TEST_F(GuiEditorCanvasTest, ArrowKeysNudgeTheSelectionByOnePixelOnlyWithoutModifiers)
{
    EXPECT_FALSE(press(juce::KeyPress::leftKey)); // nothing selected: the key is not taken

    auto& knob = selectFirstKnob();
    struct Case
    {
        int key;
        juce::ModifierKeys mods;
        juce::Point<int> position;
    };
    // The rows build on each other: each position is where the knob stands after the rows before
    // it. The last four rows leave it at 75, 124, since a modifier or a letter key moves nothing.
    const Case cases[] = {
        { juce::KeyPress::leftKey, {}, { 74, 123 } },
        { juce::KeyPress::upKey, {}, { 74, 122 } },
        { juce::KeyPress::rightKey, {}, { 75, 122 } },
        { juce::KeyPress::downKey, {}, { 75, 123 } },
        { juce::KeyPress::downKey, {}, { 75, 124 } },
        { juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, { 75, 124 } },
        { juce::KeyPress::rightKey, juce::ModifierKeys::ctrlModifier, { 75, 124 } },
        { juce::KeyPress::upKey, juce::ModifierKeys::altModifier, { 75, 124 } },
        { 'a', {}, { 75, 124 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(press(c.key, c.mods)) << c.key; // taken while something is selected
        EXPECT_EQ(knob.getPosition(), c.position) << c.key;
    }
    EXPECT_EQ(rowOf<juce::TextPropertyComponent>("bounds")->getText(), "75, 124, 40, 40");
    // Nine keys were pressed, but neither the selecting click nor the four keys without effect may
    // report an edit. The assertion also guards the call to back() below, which needs a non-empty
    // list.
    ASSERT_EQ(reportedScopes.size(), 5u); // the five nudges that moved it
    EXPECT_EQ(reportedScopes.back(), EditScope::playerLook);
    ASSERT_TRUE(edits->undo()); // one step per nudge
    EXPECT_EQ(firstKnob().getPosition(), juce::Point<int>(75, 123));
}

TEST_F(GuiEditorCanvasTest, BringToFrontAndSendToBackReorderPanelAndLayout)
{
    auto* label = panel().labels[0];
    ASSERT_EQ(panel().controls.getFirst(), label);
    ModalScript script;
    script.then(chooseItem("Bring to the front"));
    rightClick({ 300, 70 }); // only the first label is here
    ASSERT_TRUE(script.done());
    // The pointer taken before the menu still matches, so reordering moves the existing component
    // and does not rebuild the panel as undo does.
    EXPECT_EQ(panel().controls.getLast(), label);
    EXPECT_EQ(panel().getChildren().getLast(), label);
    EXPECT_EQ(storedControlNames().back(), "label");
    EXPECT_EQ(storedControlNames().front(), "label"); // the second label is first now

    auto* meter = panel().meters.getLast();
    // With the selection cleared, the right click itself has to select the meter before the menu
    // can act on it.
    overlay().select(nullptr);
    script.then(chooseItem("Send to the back"));
    rightClick(meter->getBounds().getCentre());
    ASSERT_TRUE(script.done());
    EXPECT_EQ(panel().controls.getFirst(), meter);
    EXPECT_EQ(panel().getChildren().getFirst(), meter);
    EXPECT_EQ(storedControlNames().front(), "meter");
}

TEST_F(GuiEditorCanvasTest, DeletingPurgesOnlyImagesNoControlNamesAnyMore)
{
    const auto strip = writePng("strip.png", 30, 90);
    std::vector<juce::Component*> knobs;
    for (int i = 0; i < 2; ++i)
    {
        knobs.push_back(addFromMenu("Custom Knob", { 10 + 60 * i, 10 }));
        ASSERT_NE(knobs.back(), nullptr);
        // The image row belongs to the selected control, so this relies on the knob still being
        // selected after it was added.
        ASSERT_TRUE(rowOf<CImageProperty>("image")->chooseImage(strip));
    }
    ASSERT_EQ(panel().images.size(), 1); // one image shared by both
    const int controls = panel().controls.size();

    // The Delete key on the first: the second still names the image.
    click(knobs[0]->getBounds().getCentre());
    ASSERT_EQ(overlay().getSelected(), knobs[0]);
    EXPECT_TRUE(overlay().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(overlay().getSelected(), nullptr);
    EXPECT_EQ(panel().controls.size(), controls - 1);
    EXPECT_EQ(panel().images.size(), 1);

    // "Delete" from the menu on the last user: the image goes with it.
    ModalScript script;
    script.then(chooseItem("Delete"));
    rightClick(knobs[1]->getBounds().getCentre());
    ASSERT_TRUE(script.done());
    EXPECT_EQ(panel().controls.size(), controls - 2);
    // Six knobs are those of the default layout; both custom ones are gone.
    EXPECT_EQ(panel().knobs.size(), 6);
    EXPECT_TRUE(panel().images.isEmpty());
    EXPECT_TRUE(storedImages().empty());

    // One undo brings back the second knob together with its image, so deleting the control and
    // purging the image form a single step. The first knob, deleted earlier, stays away.
    ASSERT_TRUE(edits->undo());
    EXPECT_EQ(panel().controls.size(), controls - 1);
    EXPECT_EQ(panel().images.size(), 1);
}

TEST_F(GuiEditorCanvasTest, ControlsWithoutTheirImagesComeBackFromTheLayoutAsItAllows)
{
    auto* customKnob = addFromMenu("Custom Knob", { 10, 10 });
    overlay().select(nullptr);
    auto* fader = addFromMenu("Fader", { 60, 10 });
    overlay().select(nullptr);
    auto* meter = addFromMenu("Level Meter", { 110, 10 });
    ASSERT_TRUE(customKnob != nullptr && fader != nullptr && meter != nullptr);

    // The three pointers above are of no use after this call, so the controls are looked up again
    // in the rebuilt panel.
    editor->reloadLayout();
    // The 14 are the 12 controls of the default layout plus the knob and the meter.
    EXPECT_EQ(panel().controls.size(), 14); // the fader without a thumb image is gone
    EXPECT_TRUE(panel().faders.isEmpty());
    auto* knob = panel().knobs.getLast();
    EXPECT_EQ(panelControlTypeName(knob), "Knob"); // a plain knob now
    EXPECT_EQ(knob->getPosition(), juce::Point<int>(10, 10));
    auto* reloadedMeter = panel().meters.getLast();
    EXPECT_EQ(reloadedMeter->getBounds(), juce::Rectangle<int>(110, 10, 2, 14));
    // No image was chosen for the meter, yet it must have a valid one after the reload, unlike the
    // fader, which is dropped.
    EXPECT_TRUE(reloadedMeter->getImage().isValid());
}
} // namespace
