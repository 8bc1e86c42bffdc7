#include "MapViewFixture.h"
#include "engine/MGroupEngineState.h"

using MapViewTest = MapViewFixture;

namespace
{
using ZoneBox = std::array<int, 4>; // key low, key high, velocity low, velocity high

// Blending rounds; a channel may differ by a step or two.
::testing::AssertionResult looksLike(juce::Colour seen, juce::Colour expected)
{
    // The bound is inclusive, so 100 against 103 passes and 100 against 104 fails.
    const auto close = [](juce::uint8 a, juce::uint8 b) { return std::abs((int)a - (int)b) <= 3; };
    // Alpha takes no part in the comparison.
    if (close(seen.getRed(), expected.getRed()) && close(seen.getGreen(), expected.getGreen()) &&
        close(seen.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << seen.toString() << " instead of " << expected.toString();
}

// Gives the colour a fill has after being painted on the bare background, so a colour constant
// with alpha can be compared with an opaque pixel. It fits only where a single zone covers the
// spot.
juce::Colour over(juce::uint32 fill)
{
    return juce::Colour(CMapping::backgroundColour).overlaidWith(juce::Colour(fill));
}
} // namespace

TEST_F(MapViewTest, KeysAndZonesLieOnTheGridOfA1280PixelMap)
{
    MSample* lower = addZone(60, 63);
    MSample* upper = addZone(64, 70, 64, 127);
    EXPECT_EQ(map().zoneBounds(*lower), juce::Rectangle<int>(601, 0, 41, 640));
    EXPECT_EQ(map().zoneBounds(*upper), juce::Rectangle<int>(641, 0, 71, 320));

    // Drawn there: the outline on x 601, the background left of it.
    EXPECT_TRUE(looksLike(mapPixel(601, 500), juce::Colour(CMapping::zoneOutline)));
    EXPECT_TRUE(looksLike(mapPixel(625, 500), over(CMapping::zoneFill)));
    EXPECT_TRUE(looksLike(mapPixel(605, 500), over(CMapping::zoneFill)));
    EXPECT_TRUE(looksLike(mapPixel(598, 500), juce::Colour(CMapping::backgroundColour)));

    // A click at x 645 is key 64: the upper zone.
    clickOnMap({ 645, 100 });
    EXPECT_EQ(selection().samplesOf(group()), std::vector<MSample*> { upper });
    // Through the X server, as a user clicks.
    clickOnMap({ 500, 500 });
    ASSERT_TRUE(selection().samplesOf(group()).empty());
    x.press(map(), { 680, 100 }, 1);
    x.release(1);
    ASSERT_TRUE(XInput::waitUntil([&] { return selection().samplesOf(group()) == std::vector<MSample*> { upper }; }));
    EXPECT_TRUE(looksLike(mapPixel(675, 100), over(CMapping::selectedZoneFill)));
    EXPECT_TRUE(looksLike(mapPixel(641, 100), juce::Colour(CMapping::selectedZoneOutline)));
    // Key 63 is the lower zone (x 639 would grab the selected zone's left edge);
    // the upper zone's lower half is empty.
    clickOnMap({ 635, 100 });
    EXPECT_EQ(selection().samplesOf(group()), std::vector<MSample*> { lower });
    clickOnMap({ 645, 500 });
    EXPECT_TRUE(selection().samplesOf(group()).empty());
    keepScreenshot(map(), "map-zones");
}

TEST_F(MapViewTest, DragsMoveAndResizeTheZoneStoppingAtTheEdges)
{
    struct Case
    {
        const char* what;
        ZoneBox start;
        juce::Point<int> press, to;
        ZoneBox expected;
        int mode;
    };
    // 10 pixels a key, 5 a velocity; zone x = keyLow * 10 + 1.
    const Case cases[] = {
        { "moved right 2 keys, up 4 velocities", { 20, 30, 40, 80 }, { 250, 300 }, { 272, 280 }, { 22, 32, 44, 84 }, 5 },
        { "0-10 moved left stays", { 0, 10, 0, 127 }, { 50, 300 }, { -400, 300 }, { 0, 10, 0, 127 }, 5 },
        { "120-127 moved right stays", { 120, 127, 0, 127 }, { 1240, 300 }, { 1279, 300 }, { 120, 127, 0, 127 }, 5 },
        { "left edge to key 25", { 20, 30, 0, 127 }, { 201, 300 }, { 255, 300 }, { 25, 30, 0, 127 }, 1 },
        { "left edge past the right edge", { 20, 30, 0, 127 }, { 201, 300 }, { 900, 300 }, { 30, 30, 0, 127 }, 1 },
        { "right edge to key 40", { 20, 30, 0, 127 }, { 311, 300 }, { 405, 300 }, { 20, 40, 0, 127 }, 2 },
        { "top edge down to velocity 100", { 20, 30, 0, 127 }, { 250, 0 }, { 250, 135 }, { 20, 30, 0, 100 }, 3 },
        { "bottom edge up to velocity 64", { 20, 30, 0, 127 }, { 250, 640 }, { 250, 315 }, { 20, 30, 64, 127 }, 4 },
    };
    for (const auto& c : cases)
    {
        clearZones();
        MSample* sample = addZone(c.start[0], c.start[1], c.start[2], c.start[3]);
        selection().setSamplesOf(group(), { sample });
        const SampleParams before = sample->params;

        map().mouseDown(mouseAt(map(), c.press, c.press));
        EXPECT_EQ(map().getDragMode(), c.mode) << c.what;
        // Through a point between, then to the end: several edits, one step.
        const auto middle = (c.press + c.to) / 2;
        map().mouseDrag(mouseAt(map(), middle, c.press));
        map().mouseDrag(mouseAt(map(), c.to, c.press));
        map().mouseUp(mouseAt(map(), c.to, c.press, {}));
        EXPECT_EQ(map().getDragMode(), 0);
        EXPECT_EQ(zoneOf(*sample), c.expected) << c.what;

        const SampleParams after = sample->params;
        const bool changed = std::memcmp(&before, &after, sizeof before) != 0;
        EXPECT_EQ(edits().canUndo(), changed) << c.what;
        if (!changed)
            continue;
        ASSERT_TRUE(edits().undo()) << c.what;
        EXPECT_EQ(std::memcmp(&sample->params, &before, sizeof before), 0) << c.what << ": undo restores exactly";
        EXPECT_FALSE(edits().canUndo()) << c.what << ": the drag was one step";
        ASSERT_TRUE(edits().redo());
        EXPECT_EQ(std::memcmp(&sample->params, &after, sizeof after), 0) << c.what;
    }
}

TEST_F(MapViewTest, AMovedZonePlaysWhereItWasDroppedAndUndoPutsItBack)
{
    MSample* sample = addZone(20, 30);
    selection().setSamplesOf(group(), { sample });
    dragOnMap({ 250, 300 }, { { 300, 300 }, { 1050, 300 } });
    EXPECT_EQ(zoneOf(*sample), (ZoneBox { 100, 110, 0, 127 }));
    EXPECT_EQ(engineState(group()).cellTable.cell(105, 100).size(), 1u) << "the engine plays the new keys";
    EXPECT_TRUE(engineState(group()).cellTable.cell(25, 100).empty());

    edits().undo();
    EXPECT_EQ(zoneOf(*sample), (ZoneBox { 20, 30, 0, 127 }));
    EXPECT_EQ(engineState(group()).cellTable.cell(25, 100).size(), 1u);
    EXPECT_TRUE(engineState(group()).cellTable.cell(105, 100).empty());
}

TEST_F(MapViewTest, HandlesShowTheirCursorsOnlyForTheOneSelectedZone)
{
    MSample* sample = addZone(20, 30, 0, 63); // x 201..312, y 320..640
    const auto cursorAt = [&](juce::Point<int> at)
    {
        map().mouseMove(mouseAt(map(), at, at, {}));
        return map().getMouseCursor();
    };
    EXPECT_EQ(cursorAt({ 250, 400 }), juce::MouseCursor(juce::MouseCursor::NormalCursor)) << "nothing selected";
    selection().setSamplesOf(group(), { sample });
    EXPECT_EQ(cursorAt({ 250, 400 }), juce::MouseCursor(juce::MouseCursor::DraggingHandCursor));
    EXPECT_EQ(cursorAt({ 250, 321 }), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    EXPECT_EQ(cursorAt({ 202, 400 }), juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
    EXPECT_EQ(cursorAt({ 312, 400 }), juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
    EXPECT_EQ(cursorAt({ 500, 400 }), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST_F(MapViewTest, ArrowKeysNudgeEverySelectedZoneAsOneStep)
{
    MSample* a = addZone(0, 10, 0, 127);
    MSample* b = addZone(50, 60, 20, 40);
    selection().setSamplesOf(group(), { a, b });
    EXPECT_FALSE(map().keyPressed(juce::KeyPress(juce::KeyPress::leftKey))) << "arrows reach the parents too";
    EXPECT_EQ(zoneOf(*a), (ZoneBox { 0, 9, 0, 127 })) << "pushed against the edge, the zone shrinks";
    EXPECT_EQ(zoneOf(*b), (ZoneBox { 49, 59, 20, 40 }));
    map().keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(zoneOf(*a), (ZoneBox { 0, 9, 1, 127 }));
    EXPECT_EQ(zoneOf(*b), (ZoneBox { 49, 59, 21, 41 }));

    edits().undo();
    EXPECT_EQ(zoneOf(*a), (ZoneBox { 0, 9, 0, 127 }));
    EXPECT_EQ(zoneOf(*b), (ZoneBox { 49, 59, 20, 40 }));
    edits().undo();
    EXPECT_EQ(zoneOf(*a), (ZoneBox { 0, 10, 0, 127 }));
    EXPECT_EQ(zoneOf(*b), (ZoneBox { 50, 60, 20, 40 }));
    EXPECT_FALSE(edits().canUndo());

    // A real key press, with the map focused.
    selection().setSamplesOf(group(), { b });
    window->toFront(true);
    map().grabKeyboardFocus();
    ASSERT_TRUE(XInput::waitUntil([&] { return map().hasKeyboardFocus(false) && window->isActiveWindow(); }));
    x.key(XK_Right, true);
    x.key(XK_Right, false);
    EXPECT_TRUE(XInput::waitUntil([&] { return zoneOf(*b) == ZoneBox { 51, 61, 20, 40 }; }));
    EXPECT_FALSE(map().keyPressed(juce::KeyPress('a'))) << "other keys are not the map's";
}

TEST_F(MapViewTest, AClickInAnOverlapPicksTheFirstZoneAndShiftTogglesTheSelection)
{
    MSample* first = addZone(40, 60);
    MSample* second = addZone(50, 70);
    clickOnMap({ 555, 300 });
    EXPECT_EQ(selection().samplesOf(group()), std::vector<MSample*> { first });
    clickOnMap({ 655, 300 }, true);
    EXPECT_EQ(selection().samplesOf(group()), (std::vector<MSample*> { first, second }));
    clickOnMap({ 405, 300 }, true);
    EXPECT_EQ(selection().samplesOf(group()), std::vector<MSample*> { second });
    EXPECT_FALSE(edits().canUndo()) << "selecting is no edit";
}

TEST_F(MapViewTest, TheRubberBandAddsTheZonesItCrosses)
{
    MSample* a = addZone(10, 20, 100, 127); // x 101..212, y 0..140
    MSample* b = addZone(30, 40, 0, 20);    // y 535..640
    MSample* c = addZone(60, 70, 100, 127); // x 601..
    map().mouseDown(mouseAt(map(), { 90, 130 }, { 90, 130 }));
    EXPECT_TRUE(map().isLassoActive());
    map().mouseDrag(mouseAt(map(), { 420, 560 }, { 90, 130 }));
    EXPECT_EQ(map().getLasso(), juce::Rectangle<int>(90, 130, 330, 430));
    keepScreenshot(map(), "map-lasso");
    map().mouseUp(mouseAt(map(), { 420, 560 }, { 90, 130 }, {}));
    EXPECT_FALSE(map().isLassoActive());
    EXPECT_EQ(selection().samplesOf(group()), (std::vector<MSample*> { a, b }));
    (void)c;
    // From the lower right to the upper left as well.
    dragOnMap({ 720, 10 }, { { 712, 5 } });
    EXPECT_TRUE(selection().samplesOf(group()).empty()) << "a band touching a zone's edge does not take it";
    dragOnMap({ 720, 10 }, { { 705, 5 } });
    EXPECT_EQ(selection().samplesOf(group()), std::vector<MSample*> { c });
}

TEST_F(MapViewTest, DeleteAsksOnceAndRemovesTheSelectionAsOneUndoableStep)
{
    MSample* a = addZone(10, 20);
    MSample* b = addZone(30, 40);
    MSample* kept = addZone(50, 60);
    selection().setSamplesOf(group(), { a, b });

    ModalScript cancel;
    cancel.then(cancel.record(ModalScript::click("Cancel")));
    EXPECT_TRUE(map().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(cancel.seen, juce::StringArray("Vorla Sampler Editor. Are you sure to remove the selected samples?"));
    EXPECT_EQ(group().samples.size(), 3u);

    ModalScript ok;
    ok.then(ModalScript::click("OK"));
    EXPECT_TRUE(map().keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_TRUE(ok.done());
    ASSERT_EQ(group().samples.size(), 1u);
    EXPECT_EQ(group().samples.front().get(), kept);

    edits().undo();
    ASSERT_EQ(group().samples.size(), 3u);
    EXPECT_EQ(group().samples[0].get(), a);
    EXPECT_EQ(group().samples[1].get(), b);
    EXPECT_FALSE(edits().canUndo()) << "both samples came back in one step";
}

TEST_F(MapViewTest, SelectionFollowsBetweenTableAndMap)
{
    MSample* a = addZone(10, 20);
    MSample* b = addZone(30, 40);
    MSample* c = addZone(50, 60);

    // A zone clicked in the map selects its row.
    clickOnMap({ 355, 300 });
    EXPECT_EQ(table().getSelectedRow(), 1);
    // Two zones: no row.
    clickOnMap({ 155, 300 }, true);
    EXPECT_EQ(selection().samplesOf(group()), (std::vector<MSample*> { b, a }));
    EXPECT_EQ(table().getNumSelectedRows(), 0);

    // A row chosen in the table selects that sample alone in the map.
    showMap(false);
    table().selectRow(2);
    pumpMessages();
    EXPECT_EQ(selection().samplesOf(group()), std::vector<MSample*> { c });
    showMap(true);
    EXPECT_TRUE(looksLike(mapPixel(575, 300), over(CMapping::selectedZoneFill)));
    EXPECT_TRUE(looksLike(mapPixel(175, 300), over(CMapping::zoneFill)));
}

TEST_F(MapViewTest, FilesDraggedOverTheMapShowTheirColumnAndAreAddedAtIt)
{
    const juce::StringArray files { writeSample("kick.wav") };
    map().fileDragEnter(files, 455, 300);
    map().fileDragMove(files, 455, 300);
    // x 455 is key (455 - 1) / 10 = 45; -1 stands for no column.
    EXPECT_EQ(map().getHoverKey(), 45);
    EXPECT_TRUE(looksLike(mapPixel(455, 300), juce::Colour(CMapping::gridColour)));
    keepScreenshot(map(), "map-drop-column");
    map().fileDragExit(files);
    EXPECT_EQ(map().getHoverKey(), -1);
    EXPECT_TRUE(looksLike(mapPixel(455, 300), juce::Colour(CMapping::backgroundColour)));

    // Starts at a value no key has, so a dialog that never came cannot look like a match.
    int dialogKey = -1;
    ModalScript script;
    script.then(mapWith([&](CSampleMapping& m) { dialogKey = (int)m.lowKey().getValue(); }));
    // The exit above cleared the column, so the drag has to enter the map's state again before the
    // drop.
    map().fileDragMove(files, 455, 300);
    map().filesDropped(files, 455, 300);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(dialogKey, 45) << "the dialog starts at the column's key";
    // The drop clears the column itself, without a separate exit call.
    EXPECT_EQ(map().getHoverKey(), -1);
    ASSERT_EQ(group().samples.size(), 1u);
    EXPECT_EQ(group().samples.front()->params.keyLow, 45);
}

TEST_F(MapViewTest, TheContextMenuShowsOverlapsAndHolesOverTheMap)
{
    // Keys 40-49 and 45-59 overlap at 45-49; keys 60-69 leave the velocities
    // 0-63 of their keys without a zone.
    addZone(40, 49);
    addZone(45, 59);
    addZone(60, 69, 64, 127);
    const juce::Point<int> overlap { 475, 300 }, hole { 655, 600 }, clean { 415, 300 };
    const auto before = std::array { mapPixel(overlap.x, overlap.y), mapPixel(hole.x, hole.y), mapPixel(clean.x, clean.y) };
    EXPECT_FALSE(map().showsMappingCheck());

    // A right click opens the menu; its item turns the check on.
    x.press(map(), { 900, 300 }, 3);
    x.release(3);
    chooseMenuItem(0);
    ASSERT_TRUE(XInput::waitUntil([&] { return map().showsMappingCheck(); }));
    EXPECT_TRUE(selection().samplesOf(group()).empty()) << "the right click selects nothing";
    keepScreenshot(map(), "map-mapping-check");
    const auto reddish = [](juce::Colour c) { return c.getRed() > c.getBlue() + 40; };
    EXPECT_FALSE(reddish(before[0]));
    EXPECT_FALSE(reddish(before[1]));
    EXPECT_TRUE(reddish(mapPixel(overlap.x, overlap.y))) << mapPixel(overlap.x, overlap.y).toString();
    EXPECT_TRUE(reddish(mapPixel(hole.x, hole.y))) << mapPixel(hole.x, hole.y).toString();
    EXPECT_EQ(mapPixel(clean.x, clean.y), before[2]) << "a zone alone is drawn as always";

    // The menu shows the check as ticked and takes it off again.
    const auto menu = map().contextMenu();
    juce::PopupMenu::MenuItemIterator it(menu);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().text, "Show Overlaps and Holes");
    EXPECT_TRUE(it.getItem().isTicked);
    map().contextMenuChosen(0); // dismissed: nothing changes
    EXPECT_TRUE(map().showsMappingCheck());
    map().contextMenuChosen(CMapping::showCheckItem);
    EXPECT_FALSE(map().showsMappingCheck());
    EXPECT_EQ(mapPixel(overlap.x, overlap.y), before[0]);
}
