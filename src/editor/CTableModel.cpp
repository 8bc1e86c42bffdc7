#include "editor/CTableModel.h"

#include "editor/EditorColours.h"

CTableModel::CTableModel(MInstrument& instrumentToShow, CUIListener& listenerToCall)
    : instrument(instrumentToShow), listener(listenerToCall)
{
}

int CTableModel::getNumRows()
{
    return 0;
}

void CTableModel::paintRowBackground(juce::Graphics& g, int, int, int, bool selected)
{
    if (selected)
        g.fillAll(EditorColours::selection);
}

void CTableModel::paintCell(juce::Graphics&, int, int, int, int, bool) {}
