#include "MapViewFixture.h"
#include "params/CRangeSlider.h"
#include "editor/CTableModel.h"
#include "engine/MGroupEngineState.h"

namespace
{
class SampleTableTest : public MapViewFixture
{
protected:
    void SetUp() override
    {
        MapViewFixture::SetUp();
        showMap(false);
        // The columns need 30 + 4 * 200 = 830 pixels, so all five fit without scrolling. This
        // matters because the table has cell components only for rows that are on screen.
        table().setBounds(10, 88, 1000, 500);
    }

    CTableModel& model() { return *dynamic_cast<CTableModel*>(table().getModel()); }

    // Brings the table up to date and returns the component it holds in the cell, which the table
    // owns. The result is null both when the cell has no component and when it has one of another
    // type, so a null can also show that a cell is plain text.
    template <typename T> T* editor(int row, int column)
    {
        table().updateContent();
        pumpMessages();
        return dynamic_cast<T*>(table().getCellComponent(column, row));
    }

    // The snapshot covers the whole table with its header, so y counts from the top of the header
    // and not from the first row.
    juce::Colour tablePixel(int x, int y)
    {
        return table().createComponentSnapshot(table().getLocalBounds(), true, 1.0f).getPixelAt(x, y);
    }
};
} // namespace

TEST_F(SampleTableTest, ColumnsAndRowsAreLaidOutAsDesigned)
{
    auto& header = table().getHeader();
    ASSERT_EQ(header.getNumColumns(true), 5);
    const char* titles[] = { "ID", "Sample Name", "Root Note", "Key Range", "Velocity Range" };
    const int widths[] = { 30, 200, 200, 200, 200 };
    // Column ids start at 1, as JUCE does not allow 0, hence the index id - 1.
    for (int id = 1; id <= 5; ++id)
    {
        EXPECT_EQ(header.getColumnName(id), titles[id - 1]);
        EXPECT_EQ(header.getColumnWidth(id), widths[id - 1]);
    }
    EXPECT_EQ(table().getRowHeight(), 35);
    EXPECT_FALSE(table().isAutoSizeMenuOptionShown());
    EXPECT_EQ(model().getNumRows(), 0);

    addZone(0, 10);
    addZone(11, 20);
    addZone(21, 30);
    EXPECT_EQ(model().getNumRows(), 3);
    table().selectRow(1);
    pumpMessages();
    // Row n starts at headerHeight + n * 35; the extra 5 pixels below keep the sample point inside
    // the row. Row 1 is thus read at headerHeight + 40.
    const int headerHeight = header.getHeight();
    // Row backgrounds beside the text: even white, odd light blue, the selected one blue.
    EXPECT_EQ(tablePixel(25, headerHeight + 5), juce::Colour(CTableModel::evenRowColour));
    EXPECT_EQ(tablePixel(25, headerHeight + 35 + 5), juce::Colour(CTableModel::selectedRowColour));
    EXPECT_EQ(tablePixel(25, headerHeight + 70 + 5), juce::Colour(CTableModel::evenRowColour));
    // Row 1 was painted as selected above, so its odd colour shows only once the selection has
    // moved to another row.
    table().selectRow(0);
    pumpMessages();
    EXPECT_EQ(tablePixel(25, headerHeight + 35 + 5), juce::Colour(CTableModel::oddRowColour));
    keepScreenshot(table(), "sample-table");

    // The row number is written in the first column.
    juce::Image cell(juce::Image::ARGB, 30, 35, true);
    {
        // The inner block ends the Graphics object before any pixel is read.
        juce::Graphics g(cell);
        model().paintCell(g, 2, CTableModel::idColumn, 30, 35, false);
    }
    // Counts pixels that are more than half opaque and dark. Glyph edges are smoothed, so a loose
    // minimum is used instead of an exact picture. The scan stops at x = 27 to keep the column
    // line at the right edge out of the count.
    int dark = 0;
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 28; ++x)
            dark += cell.getPixelAt(x, y).getAlpha() > 128 && cell.getPixelAt(x, y).getBrightness() < 0.3f;
    EXPECT_GT(dark, 10) << "the number 3 in black";
    // A row outside the group has no text, only the column line.
    juce::Image empty(juce::Image::ARGB, 30, 35, true);
    {
        juce::Graphics g(empty);
        // Only rows 0 to 2 exist. The line is looked for at x = 29, the last pixel of the 30 pixel
        // wide cell.
        model().paintCell(g, 7, CTableModel::idColumn, 30, 35, false);
    }
    EXPECT_EQ(empty.getPixelAt(10, 17).getAlpha(), 0);
    EXPECT_GT(empty.getPixelAt(29, 17).getAlpha(), 0);
}

TEST_F(SampleTableTest, CellEditorsShowTheMappingAndTooltipsThePath)
{
    MSample* sample = addZone(36, 72, 10, 100);
    sample->params.rootKey = 60;
    auto* note = editor<juce::Slider>(0, CTableModel::rootNoteColumn);
    auto* keys = editor<CRangeSlider>(0, CTableModel::keyRangeColumn);
    auto* velocities = editor<CRangeSlider>(0, CTableModel::velocityRangeColumn);
    ASSERT_NE(note, nullptr);
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(velocities, nullptr);
    EXPECT_EQ(note->getName(), "Note");
    EXPECT_EQ(note->getValue(), 60.0);
    EXPECT_EQ(note->findColour(juce::Slider::thumbColourId), juce::Colour(0xFFFF0000));
    EXPECT_EQ(keys->getName(), "Range");
    // The text of a range slider holds both ends as "low,high"; the 0.0 passed in has no influence
    // on it.
    EXPECT_EQ(keys->getTextFromValue(0.0), "36,72");
    EXPECT_EQ(velocities->getName(), "Velocity");
    EXPECT_EQ(velocities->getTextFromValue(0.0), "10,100");
    EXPECT_EQ(editor<juce::Slider>(0, CTableModel::nameColumn), nullptr);
    EXPECT_EQ(editor<juce::Slider>(1, CTableModel::rootNoteColumn), nullptr) << "no row, no editor";
    // With one zone, row 1 is the first row past the end. The model is asked directly here, with
    // no existing component to reuse.
    EXPECT_EQ(model().refreshComponentForCell(1, CTableModel::rootNoteColumn, false, nullptr), nullptr);

    // The editors are kept and refreshed, not made anew.
    sample->params.keyLow = 40;
    EXPECT_EQ(editor<CRangeSlider>(0, CTableModel::keyRangeColumn), keys);
    EXPECT_EQ(keys->getTextFromValue(0.0), "40,72");
    // The refresh above moved the slider from 36 to 40. Had that been reported like a user's
    // change, an undo step would have appeared.
    EXPECT_FALSE(edits().canUndo()) << "showing a value is no edit";

    EXPECT_EQ(model().getCellTooltip(0, CTableModel::nameColumn), juce::String(sample->source->path()));
    EXPECT_EQ(model().getCellTooltip(0, CTableModel::keyRangeColumn), juce::String());
    EXPECT_EQ(model().getCellTooltip(5, CTableModel::nameColumn), juce::String());
}

// Each case starts from the range the previous one left. Going from 20-100 to 110-120, the new low
// end lies above the old high end, so the ends would cross if the low one were moved alone; 5-8 is
// the same problem from the other side.
TEST_F(SampleTableTest, TypedRangesChangeTheSampleAsOneUndoableStep)
{
    MSample* sample = addZone(0, 50, 0, 127);
    auto* keys = editor<CRangeSlider>(0, CTableModel::keyRangeColumn);
    ASSERT_NE(keys, nullptr);
    struct Case
    {
        const char* typed;
        int low, high;
    };
    const Case cases[] = {
        { "20,100", 20, 100 },
        { "110,120", 110, 120 }, // wholly above the old range
        { "5,8", 5, 8 },         // wholly below
        { "abc", 0, 0 },         // unreadable, and no high end: both read as 0
    };
    int steps = 0;
    for (const auto& c : cases)
    {
        keys->getValueFromText(c.typed);
        pumpMessages(); // the notifications are asynchronous
        EXPECT_EQ(sample->params.keyLow, c.low) << c.typed;
        EXPECT_EQ(sample->params.keyHigh, c.high) << c.typed;
        ++steps;
    }
    // Four undos must lead back to 0-50 with nothing left over. If the low and high ends were
    // recorded separately, steps would remain after the loop.
    for (int i = 0; i < steps; ++i)
        ASSERT_TRUE(edits().undo()) << "one step per typed range";
    EXPECT_FALSE(edits().canUndo());
    EXPECT_EQ(sample->params.keyLow, 0);
    EXPECT_EQ(sample->params.keyHigh, 50);
}

TEST_F(SampleTableTest, ASliderDragIsOneStepAndTheEngineFollowsIt)
{
    MSample* sample = addZone(0, 50, 0, 127);
    auto* keys = editor<CRangeSlider>(0, CTableModel::keyRangeColumn);
    ASSERT_NE(keys, nullptr);
    const SampleParams before = sample->params;
    // The high thumb dragged to the right in several mouse steps.
    const int y = keys->getHeight() / 2;
    const int from = (int)keys->getPositionOfValue(50.0);
    keys->mouseDown(mouseAt(*keys, { from, y }, { from, y }));
    for (int step = 1; step <= 5; ++step)
        keys->mouseDrag(mouseAt(*keys, { from + step * 8, y }, { from, y }));
    keys->mouseUp(mouseAt(*keys, { from + 40, y }, { from, y }, {}));
    pumpMessages();
    EXPECT_EQ(sample->params.keyLow, 0);
    EXPECT_GT(sample->params.keyHigh, 60);
    EXPECT_EQ(engineState(group()).cellTable.cell(sample->params.keyHigh, 100).size(), 1u);

    ASSERT_TRUE(edits().undo());
    EXPECT_FALSE(edits().canUndo()) << "the drag was one step";
    EXPECT_EQ(std::memcmp(&sample->params, &before, sizeof before), 0);
    EXPECT_TRUE(engineState(group()).cellTable.cell(60, 100).empty());

    // The root note's slider writes the root key.
    auto* note = editor<juce::Slider>(0, CTableModel::rootNoteColumn);
    ASSERT_NE(note, nullptr);
    note->setValue(72.0, juce::sendNotificationSync);
    EXPECT_EQ(sample->params.rootKey, 72);
    ASSERT_TRUE(edits().undo());
    EXPECT_EQ(sample->params.rootKey, before.rootKey);
}

TEST_F(SampleTableTest, DoubleClickDeleteKeyAndTheRowMenuDeleteAfterAsking)
{
    addZone(0, 10);
    addZone(11, 20);
    ASSERT_EQ(group().samples.size(), 2u);
    // 40 pixels below the header falls in row 1, which covers 35 to 69.
    const auto row = table().getRowContainingPosition(100, table().getHeader().getHeight() + 40);
    ASSERT_EQ(row, 1);

    ModalScript cancel;
    // The answer is scripted before the double click because the dialog has already been dealt
    // with when that call returns. Recording keeps the dialog's text for the check below.
    cancel.then(cancel.record(ModalScript::click("Cancel")));
    model().cellDoubleClicked(1, CTableModel::nameColumn, mouseAt(table(), { 100, 60 }, { 100, 60 }));
    EXPECT_EQ(cancel.dialogsAnswered, 1);
    ASSERT_TRUE(cancel.seen[0].startsWith("Vorla Sampler Editor. Are you sure to delete sample "));
    EXPECT_EQ(group().samples.size(), 2u);

    ModalScript ok;
    ok.then(ModalScript::click("OK"));
    model().deleteKeyPressed(1);
    EXPECT_TRUE(ok.done());
    EXPECT_EQ(group().samples.size(), 1u);

    // Rows outside the group: nothing is asked or deleted.
    model().cellDoubleClicked(4, CTableModel::nameColumn, mouseAt(table(), { 100, 60 }, { 100, 60 }));
    model().deleteKeyPressed(-1);
    EXPECT_EQ(group().samples.size(), 1u);

    // The row menu's single item.
    juce::StringArray texts;
    const auto menu = model().rowMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        texts.add(it.getItem().text);
    EXPECT_EQ(texts, juce::StringArray("Delete this sample"));
    AlertAnswer viaMenu("OK");
    const auto first = table().getCellPosition(CTableModel::nameColumn, 0, true).getCentre();
    // A real right click (button 3) through the X server, at the centre of the first row's name
    // cell. The events arrive later, so the deletion is waited for.
    x.press(table(), first, 3);
    x.release(3);
    chooseMenuItem(0);
    EXPECT_TRUE(XInput::waitUntil([&] { return group().samples.empty(); }));
    EXPECT_TRUE(viaMenu.answered);
}

TEST_F(SampleTableTest, ARowChosenWithoutACurrentGroupChangesNothing)
{
    addZone(40, 50);
    MGroup* shown = selection().currentGroup();
    selection().setCurrentGroup(nullptr); // a project with no group to show
    const bool modifiedBefore = mainComponent().isModified();

    for (const int row : { 0, 1, -1 })
        model().selectedRowsChanged(row);

    EXPECT_TRUE(selection().samplesOf(*shown).empty());
    EXPECT_EQ(mainComponent().isModified(), modifiedBefore);
    selection().setCurrentGroup(shown);
}
