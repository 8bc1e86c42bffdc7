#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MInstrument;
class CUIListener;

// Rows of the sample table: the samples of the current group. The columns and
// their editors come with the table view; until then the table is empty.
class CTableModel : public juce::TableListBoxModel
{
public:
    CTableModel(MInstrument& instrument, CUIListener& listener);

    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics&, int row, int column, int width, int height, bool selected) override;

private:
    MInstrument& instrument;
    CUIListener& listener;
};
