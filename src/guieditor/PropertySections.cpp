/*
 * Builds the rows of the property panel, one section for the player itself and one for the
 * selected control. The control's type name decides which rows it gets, and each row is given the
 * listener for its changes. Rows are created with new and handed over in an array to the panel,
 * which owns them from then on.
 */
#include "guieditor/PropertySections.h"

#include "guieditor/CActionProperty.h"
#include "guieditor/CBoundProperty.h"
#include "guieditor/CControlOptionProperties.h"
#include "guieditor/CFileRows.h"
#include "guieditor/CLabelProperties.h"
#include "guieditor/ColourProperty.h"
#include "guieditor/PanelControls.h"
#include "player/CPlayerGUI.h"

namespace
{
struct ColourRow
{
    const char* name;
    int colourId;
};

using Rows = juce::Array<juce::PropertyComponent*>;

void addColours(Rows& rows, juce::Component& control, std::initializer_list<ColourRow> colours,
                CGUIEditorListener& listener)
{
    for (const auto& colour : colours)
        rows.add(new ColourProperty(colour.name, control, colour.colourId, listener));
}

// Rows appear in the order they are added: a Button gets bounds, title, normal color, pressed
// color, toggle, note and action. The names compared here must match those of panelControlTypeName
// exactly, since a type that matches nothing would keep only bounds and action.
Rows rowsFor(const juce::String& type, juce::Component& control, CPlayerGUI& player, MInstrument& instrument,
             CGUIEditorListener& listener)
{
    Rows rows;
    rows.add(new CBoundProperty("bounds", control, listener, false));
    if (type == "Custom Knob" || type == "Image Button" || type == "Level Meter")
        rows.add(new CImageProperty("image", control, player, listener));
    if (type == "Fader")
        rows.add(new CImageProperty("thumb image", control, player, listener));
    // A custom knob has a type name of its own, so it gets the image row above and not these
    // colours.
    if (type == "Knob")
        addColours(rows, control,
                   { { "outline color", juce::Slider::rotarySliderOutlineColourId },
                     { "fill color", juce::Slider::rotarySliderFillColourId } },
                   listener);
    if (type == "Button")
    {
        rows.add(new CTitleProperty("title", control, listener));
        addColours(rows, control,
                   { { "normal color", juce::TextButton::buttonColourId },
                     { "pressed color", juce::TextButton::buttonOnColourId } },
                   listener);
    }
    // Both kinds of button share these rows; for a Button they follow its title and colours.
    if (type == "Button" || type == "Image Button")
    {
        rows.add(new COptionProperty("toggle", control, listener));
        rows.add(new CButtonNoteProperty("note", control, listener));
    }
    // The cast supplies the juce::Label reference that the font and alignment rows need, which the
    // type name alone cannot give.
    if (auto* label = dynamic_cast<juce::Label*>(&control); label != nullptr && type == "Label")
    {
        rows.add(new CTitleProperty("title", control, listener));
        rows.add(new CFontProperty("font", *label, listener));
        rows.add(new CFontSizeProperty("font size", *label, listener));
        rows.add(new CJustificationProperty("alignment", *label, listener));
        addColours(rows, control, { { "text color", juce::Label::textColourId } }, listener);
    }
    // The range row needs the keyboard's own type, so this case casts as the label case does.
    if (auto* keyboard = dynamic_cast<juce::MidiKeyboardComponent*>(&control); keyboard != nullptr && type == "Keyboard")
    {
        rows.add(new CUIRangeProperty("range", *keyboard, listener));
        addColours(rows, control,
                   { { "white color", juce::MidiKeyboardComponent::whiteNoteColourId },
                     { "black color", juce::MidiKeyboardComponent::blackNoteColourId },
                     { "key hover color", juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId },
                     { "key down color", juce::MidiKeyboardComponent::keyDownOverlayColourId },
                     { "line color", juce::MidiKeyboardComponent::keySeparatorLineColourId } },
                   listener);
        rows.add(new COptionProperty("show labels", control, listener));
    }
    if (type == "Combo Box")
        addColours(rows, control,
                   { { "text color", juce::ComboBox::textColourId },
                     { "outline color", juce::ComboBox::outlineColourId },
                     { "button color", juce::ComboBox::buttonColourId },
                     { "arrow color", juce::ComboBox::arrowColourId },
                     { "background color", juce::ComboBox::backgroundColourId } },
                   listener);
    if (type == "Level Meter")
        rows.add(new COptionProperty("alpha mode", control, listener));
    // The action row comes last for every type.
    rows.add(new CActionProperty("action", control, instrument, listener));
    return rows;
}
} // namespace

void addPlayerSection(juce::PropertyPanel& panel, CPlayerGUI& player, MInstrument& instrument,
                      CGUIEditorListener& listener)
{
    Rows rows;
    rows.add(new CFileProperty("background", player, instrument, listener));
    rows.add(new CBoundProperty("size", player, listener, true));
    rows.add(new CXMLProperty("XML", instrument, listener));
    // The player is a component as well, so the row used for a control's colours also edits the
    // theme colour, under the player's own colour id.
    rows.add(new ColourProperty("theme color", player, CPlayerGUI::themeColourId, listener));
    panel.addSection("Player", rows);
}

void addSelectionSection(juce::PropertyPanel& panel, juce::Component* control, CPlayerGUI& player,
                         MInstrument& instrument, CGUIEditorListener& listener)
{
    const juce::String type = panelControlTypeName(control);
    Rows rows;
    // rowsFor takes a reference, so null has to stop here and gives "Selected None" without rows.
    // A control of an unlisted class gives "Selected Unknown", also without rows.
    if (control != nullptr && type != "Unknown")
        rows = rowsFor(type, *control, player, instrument, listener);
    // Rows such as ColourProperty keep a reference to the control, so this section must not be
    // used once the control is deleted.
    panel.addSection("Selected " + type, rows);
}
