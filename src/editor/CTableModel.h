#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CDocumentEdits;
class CUIListener;
class MInstrument;
class MSample;

// The sample table: one row per sample of the current group, with its number,
// file name, root note, key range and velocity range. The last three are
// edited in place; every change is a recorded document edit, a slider drag
// one step.
class CTableModel : public juce::TableListBoxModel, public juce::Slider::Listener
{
public:
    CTableModel(MInstrument& instrument, CUIListener& listener, CDocumentEdits& edits);
    ~CTableModel() override;

    enum Column
    {
        idColumn = 1,
        nameColumn = 2,
        rootNoteColumn = 3,
        keyRangeColumn = 4,
        velocityRangeColumn = 5
    };

    static constexpr juce::uint32 selectedRowColour = 0xFF3875D7;
    static constexpr juce::uint32 evenRowColour = 0xFFFFFFFF;
    static constexpr juce::uint32 oddRowColour = 0xFFEDF3FE;
    static constexpr juce::uint32 lineColour = 0x33000000;
    static constexpr juce::uint32 rootNoteThumbColour = 0xFFFF0000;

    // The table's look and columns, as the main window shows it.
    void setUpTable(juce::TableListBox& table);

    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int column, bool selected,
                                             juce::Component* existing) override;
    void cellClicked(int row, int column, const juce::MouseEvent&) override;
    void cellDoubleClicked(int row, int column, const juce::MouseEvent&) override;
    void backgroundClicked(const juce::MouseEvent&) override;
    juce::String getCellTooltip(int row, int column) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void deleteKeyPressed(int lastRowSelected) override;
    void listWasScrolled() override;

    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;

    // The row's pop-up menu and what its choice does.
    static constexpr int deleteSampleItem = 1;
    juce::PopupMenu rowMenu() const;
    void rowMenuChosen(int row, int itemId);

private:
    MSample* sampleAt(int row) const;
    juce::Component* editorFor(int row, int column, juce::Component* existing);

    MInstrument& instrument;
    CUIListener& listener;
    CDocumentEdits& edits;
    juce::TableListBox* table = nullptr;
    int lastRow = -1;
    bool gestureStarted = false;
};
