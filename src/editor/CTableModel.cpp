#include "editor/CTableModel.h"

#include "editor/CDocumentEdits.h"
#include "params/CNoteProperty.h"
#include "params/CRangeSlider.h"
#include "editor/CUIListener.h"
#include "editor/SampleText.h"
#include "model/MInstrument.h"
#include "params/description/ParameterEffect.h"

namespace
{
// Cell components are reused for different rows, so each slider carries its present row in this
// property, and sliderValueChanged reads it back.
const juce::Identifier rowProperty("row");
// These names do more than label: editorFor uses them to tell whether a slider fits its column,
// sliderValueChanged to choose the fields to write, and sliderDragStarted to name the gesture.
const char* const noteName = "Note";
const char* const rangeName = "Range";
const char* const velocityName = "Velocity";

// The rows are light whatever the look's scheme: the text boxes are dark on white.
void showTextDarkOnWhite(juce::Slider& slider)
{
    slider.setColour(juce::Slider::textBoxTextColourId, juce::Colours::black);
    slider.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colours::white);
    slider.setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0x33000000));
}
} // namespace

CTableModel::CTableModel(MInstrument& instrumentToShow, CUIListener& listenerToCall, CDocumentEdits& documentEdits)
    : instrument(instrumentToShow), listener(listenerToCall), edits(documentEdits)
{
}

// Closes a gesture left open when the model goes away in the middle of a drag. The edits object
// must therefore outlive the model.
CTableModel::~CTableModel()
{
    if (gestureStarted)
        edits.endGesture();
}

void CTableModel::setUpTable(juce::TableListBox& tableToServe)
{
    // The table and the model keep plain pointers to each other, so neither may be used by the
    // other after its end.
    table = &tableToServe;
    table->setModel(this);
    table->setName({});
    table->setRowHeight(35);
    table->setOutlineThickness(1);
    table->setMultipleSelectionEnabled(false);
    table->setColour(juce::ListBox::backgroundColourId, juce::Colour(0xFF808080));
    table->setAutoSizeMenuOptionShown(false);
    auto& header = table->getHeader();
    header.setPopupMenuActive(true);
    const int flags = juce::TableHeaderComponent::defaultFlags;
    // The numbers after the column id are the initial, the minimum and the maximum width.
    header.addColumn("ID", idColumn, 30, 30, 100, flags);
    header.addColumn("Sample Name", nameColumn, 200, 50, 500, flags);
    header.addColumn("Root Note", rootNoteColumn, 200, 50, 400, flags);
    header.addColumn("Key Range", keyRangeColumn, 200, 50, 400, flags);
    header.addColumn("Velocity Range", velocityRangeColumn, 200, 50, 400, flags);
}

MSample* CTableModel::sampleAt(int row) const
{
    const MGroup* group = edits.getSelection().currentGroup();
    if (group == nullptr || row < 0 || row >= (int)group->samples.size())
        return nullptr;
    return group->samples[(size_t)row].get();
}

int CTableModel::getNumRows()
{
    const MGroup* group = edits.getSelection().currentGroup();
    return group == nullptr ? 0 : (int)group->samples.size();
}

void CTableModel::paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected)
{
    g.fillAll(juce::Colour(selected ? selectedRowColour : row % 2 == 0 ? evenRowColour : oddRowColour));
    g.setColour(juce::Colour(lineColour));
    g.fillRect(0, height - 1, width, 1);
}

void CTableModel::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected)
{
    if (const MSample* sample = sampleAt(row))
    {
        g.setFont(16.0f);
        g.setColour(selected ? juce::Colours::white : juce::Colours::black);
        // The editable columns get no text here, since their slider components cover the cell;
        // only the dividing line below is drawn for them.
        if (column == idColumn)
            g.drawText(juce::String(row + 1), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
        else if (column == nameColumn)
            g.drawText(sampleFileName(*sample), 5, 0, width - 5, height, juce::Justification::centredLeft, true);
    }
    g.setColour(juce::Colour(lineColour));
    g.fillRect(width - 1, 0, 1, height);
}

juce::Component* CTableModel::refreshComponentForCell(int row, int column, bool, juce::Component* existing)
{
    // JUCE hands over the existing component here: it must be either returned or deleted. A cell
    // without an editor, or one whose row has no sample any more, deletes it and returns null.
    if (column < rootNoteColumn || column > velocityRangeColumn || sampleAt(row) == nullptr)
    {
        delete existing;
        return nullptr;
    }
    return editorFor(row, column, existing);
}

// Reuses the existing slider when it suits the column and otherwise replaces it. The row must have
// a sample, which refreshComponentForCell has checked, because the result of sampleAt is
// dereferenced without a test.
juce::Component* CTableModel::editorFor(int row, int column, juce::Component* existing)
{
    const MSample& sample = *sampleAt(row);
    const auto& p = sample.params;
    if (column == rootNoteColumn)
    {
        auto* slider = dynamic_cast<juce::Slider*>(existing);
        // The cast alone is not enough, because a CRangeSlider is a juce::Slider as well; the name
        // tells them apart.
        if (slider == nullptr || slider->getName() != noteName)
        {
            delete existing;
            slider = new juce::Slider(noteName);
            slider->setSliderStyle(juce::Slider::LinearHorizontal);
            slider->setRange(0.0, 127.0, 1.0);
            slider->setVelocityBasedMode(true);
            slider->setTextBoxStyle(juce::Slider::TextBoxRight, false, noteTextBoxWidth, 20);
            showNoteNames(*slider);
            slider->setColour(juce::Slider::thumbColourId, juce::Colour(rootNoteThumbColour));
            showTextDarkOnWhite(*slider);
            slider->addListener(this);
        }
        // Done on every refresh, also for a reused slider, which may have served another row
        // before.
        slider->getProperties().set(rowProperty, row);
        // Without a notification, as showing a value would otherwise come back through
        // sliderValueChanged and be recorded as an edit.
        slider->setValue(p.rootKey, juce::dontSendNotification);
        return slider;
    }

    const char* name = column == keyRangeColumn ? rangeName : velocityName;
    auto* slider = dynamic_cast<CRangeSlider*>(existing);
    // Both range columns use the same class, so here the name separates a key slider from a
    // velocity slider.
    if (slider == nullptr || slider->getName() != name)
    {
        delete existing;
        slider = new CRangeSlider(name);
        showTextDarkOnWhite(*slider);
        slider->addListener(this);
    }
    slider->getProperties().set(rowProperty, row);
    if (column == keyRangeColumn)
        slider->setRangeQuietly(p.keyLow, p.keyHigh);
    else
        slider->setRangeQuietly(p.velocityLow, p.velocityHigh);
    return slider;
}

juce::PopupMenu CTableModel::rowMenu() const
{
    juce::PopupMenu menu;
    menu.addItem(deleteSampleItem, "Delete this sample");
    return menu;
}

void CTableModel::rowMenuChosen(int row, int itemId)
{
    if (itemId == deleteSampleItem)
        if (MSample* sample = sampleAt(row))
            listener.deleteSample(sample, true);
}

void CTableModel::cellClicked(int row, int, const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
        return;
    // The table may be rebuilt before the menu closes; only the row is kept.
    juce::Component::SafePointer<juce::TableListBox> owner(table);
    rowMenu().showMenuAsync(juce::PopupMenu::Options().withMousePosition(),
                            [this, owner, row](int chosen)
                            {
                                // Only the table's life is checked, so the model must live at
                                // least as long as the table while a menu is open.
                                if (owner != nullptr)
                                    rowMenuChosen(row, chosen);
                            });
}

void CTableModel::cellDoubleClicked(int row, int, const juce::MouseEvent&)
{
    if (MSample* sample = sampleAt(row))
        listener.deleteSample(sample, true);
}

void CTableModel::deleteKeyPressed(int lastRowSelected)
{
    if (MSample* sample = sampleAt(lastRowSelected))
        listener.deleteSample(sample, true);
}

void CTableModel::backgroundClicked(const juce::MouseEvent& e)
{
    // Clicks below the last row arrive here; a single one does nothing, a double one asks the
    // listener to add samples.
    if (e.getNumberOfClicks() >= 2)
        listener.addSamples(-1, nullptr);
}

juce::String CTableModel::getCellTooltip(int row, int column)
{
    if (column == nameColumn)
        if (const MSample* sample = sampleAt(row))
            return samplePath(*sample);
    return {};
}

void CTableModel::selectedRowsChanged(int row)
{
    if (row == lastRow)
        return;
    lastRow = row;
    // The table also follows selections made elsewhere (the map, an edit);
    // only a choice that changes the selection is reported.
    MSample* sample = sampleAt(row); // null too when there is no current group
    if (sample == nullptr)
        return;
    auto& selection = edits.getSelection();
    if (selection.singleSelectedSample() == sample)
        return;
    selection.selectOnly(sample);
    listener.selectionChanged(true);
}

void CTableModel::listWasScrolled()
{
    // Makes the table ask for its row count again and refresh the cells of the visible rows, which
    // updates their sliders and row properties.
    if (table != nullptr)
        table->updateContent();
}

//==============================================================================
// The cell editors

void CTableModel::sliderValueChanged(juce::Slider* slider)
{
    // The sample is looked up at the moment of the change, and a row that has meanwhile
    // disappeared is ignored.
    MSample* sample = sampleAt((int)slider->getProperties()[rowProperty]);
    if (sample == nullptr)
        return;
    const auto name = slider->getName();
    if (name == noteName)
    {
        const int key = (int)slider->getValue();
        // The lambda holds the new number by value and writes only this field, so the sample's
        // other parameters stay as they are.
        edits.changeSample(
            *sample, [key](SampleParams& p) { p.rootKey = key; }, ParameterEffect::mapping, "Change Root Note");
    }
    else if (name == rangeName || name == velocityName)
    {
        const int low = (int)slider->getMinValue();
        const int high = (int)slider->getMaxValue();
        // One lambda serves both columns. For a key slider at 36 and 48 it writes keyLow = 36 and
        // keyHigh = 48, for a velocity slider the two velocity fields.
        const bool keys = name == rangeName;
        edits.changeSample(
            *sample,
            [keys, low, high](SampleParams& p)
            {
                (keys ? p.keyLow : p.velocityLow) = low;
                (keys ? p.keyHigh : p.velocityHigh) = high;
            },
            ParameterEffect::mapping, keys ? "Change Key Range" : "Change Velocity Range");
    }
}

void CTableModel::sliderDragStarted(juce::Slider* slider)
{
    // If a gesture is already open, the drag joins it. The flag then stays false, so
    // sliderDragEnded will not close a gesture that was begun elsewhere.
    if (edits.isInGesture())
        return;
    // The slider's name completes the text, so a root note drag is called "Change Note".
    edits.beginGesture("Change " + slider->getName());
    gestureStarted = true;
}

void CTableModel::sliderDragEnded(juce::Slider*)
{
    if (!gestureStarted)
        return;
    gestureStarted = false;
    edits.endGesture();
}
