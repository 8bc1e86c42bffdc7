#include "guieditor/CGUIEditor.h"

#include "editor/CDocumentEdits.h"
#include "editor/EditorColours.h"
#include "editor/EditorMessages.h"
#include "guieditor/PropertySections.h"
#include "model/MInstrument.h"
#include "params/description/ParameterEffect.h"

#include <algorithm>
#include <utility>

// Children added later lie in front, so the overlay goes in after the panel to catch its mouse
// events.
CGUIEditor::CGUIEditor(MInstrument& instrumentToEdit, CDocumentEdits& documentEdits)
    : instrument(instrumentToEdit), edits(documentEdits), panel(&instrumentToEdit), overlay(panel, *this)
{
    addAndMakeVisible(propertyPanel);
    addAndMakeVisible(panel);
    addAndMakeVisible(overlay);
    reloadLayout();
}

CGUIEditor::~CGUIEditor()
{
    // The rows refer to the controls: they go first.
    propertyPanel.clear();
}

void CGUIEditor::documentEdited(unsigned scope)
{
    // The panel already shows an edit made here; reloading would drop the selection and rebuild
    // the controls in the middle of it.
    if (recording)
        return;
    if ((scope & EditScope::playerLook) != 0)
    {
        reloadLayout();
        return;
    }
    if ((scope & EditScope::parameters) != 0)
    {
        const juce::Colour theme(instrument.params.themeColour);
        // Parameter edits often leave the theme alone, so the rows are refreshed only when the
        // colour really differs.
        if (panel.findColour(CPlayerGUI::themeColourId) != theme)
        {
            panel.setColour(CPlayerGUI::themeColourId, theme);
            panel.repaint();
            propertyPanel.refreshAll();
        }
    }
}

void CGUIEditor::setLocked(bool shouldLock)
{
    if (locked == shouldLock)
        return;
    // Set before setEnabled, so that a change reported while the focus is given away is already
    // refused.
    locked = shouldLock;
    setEnabled(!locked); // gives the keyboard focus away, greys the rows
    // The exchange clears the note, so one refusal causes one rebuild. On locking, the first test
    // fails and the note is left alone.
    if (!locked && std::exchange(refusedWhileLocked, false))
        reloadLayout();
}

bool CGUIEditor::refuseWhileLocked()
{
    if (locked)
        refusedWhileLocked = true;
    return locked;
}

void CGUIEditor::refreshProperties()
{
    propertyPanel.refreshAll();
    overlay.repaint();
}

void CGUIEditor::playerBoundsChanged()
{
    panel.repaint();
    layOut();
}

void CGUIEditor::controlSelectionChanged()
{
    rebuildPropertyPanel();
}

void CGUIEditor::reloadLayout()
{
    // Deselecting first drops the rows that refer to a selected control before loadLayout replaces
    // the controls. With nothing selected this call does nothing, so the rows are still rebuilt at
    // the end.
    overlay.select(nullptr);
    panel.loadLayout();
    layOut();
    propertyPanel.toFront(false);
    rebuildPropertyPanel();
}

void CGUIEditor::storeLayout()
{
    // The layout as loaded and the same theme: nothing to store, so that an
    // unchanged document stays unmodified (its text may be written in
    // another form than the panel's, which reads back the same).
    if (instrument.params.themeColour == panel.findColour(CPlayerGUI::themeColourId).getARGB()
        && panel.showsLoadedLayout())
        return;
    // Anything else is a change like every other: a recorded step. The panel
    // already shows it.
    const juce::ScopedValueSetter<bool> ownEdit(recording, true);
    edits.perform(panel.layoutStoreEdit(), "Store Layout");
}

std::string CGUIEditor::layoutTextToWrite()
{
    storeLayout();
    return panel.keepsRefusedLayout() ? instrument.layoutText : panel.layoutText();
}

void CGUIEditor::setControlBounds(juce::Component& control, juce::Rectangle<int> bounds)
{
    panel.setControlBounds(control, bounds);
}

void CGUIEditor::setControlProperty(juce::Component& control, LayoutProperty property, const juce::var& value)
{
    panel.setControlProperty(control, property, value);
}

void CGUIEditor::setControlColour(juce::Component& component, int colourId, juce::Colour colour)
{
    panel.setControlColour(component, colourId, colour);
}

void CGUIEditor::layOut()
{
    panel.setTopLeftPosition(0, 0);
    // The overlay covers the panel exactly from the same origin, so a mouse position on it is also
    // a position in the panel. A 400 by 200 panel gives an overlay of that size and an editor of
    // 650 by 300.
    overlay.setBounds(0, 0, panel.getWidth(), panel.getHeight());
    setSize(panel.getWidth() + propertyPanelWidth, std::max(panel.getHeight(), minimumHeight));
    // JUCE does not call resized when setSize leaves the size unchanged, so it is called here as
    // well.
    resized();
}

void CGUIEditor::paint(juce::Graphics& g)
{
    g.fillAll(EditorColours::background);
}

void CGUIEditor::resized()
{
    propertyPanel.setBounds(getWidth() - propertyPanelWidth, 0, propertyPanelWidth, getHeight());
}

void CGUIEditor::rebuildPropertyPanel()
{
    // Clearing deletes the sections, so which ones were open is remembered first and restored
    // afterwards.
    const auto openness = propertyPanel.getOpennessState();
    propertyPanel.clear();
    addPlayerSection(propertyPanel, panel, instrument, *this);
    addSelectionSection(propertyPanel, overlay.getSelected(), panel, instrument, *this);
    if (openness != nullptr)
        propertyPanel.restoreOpennessState(*openness);
}

void CGUIEditor::lookChanged(const juce::String& editName)
{
    record(editName, nullptr);
}

void CGUIEditor::backgroundChosen(const juce::String& fileName, std::vector<uint8_t> fileBytes, const juce::Image& image)
{
    // Refused before the panel is touched, unlike lookChanged, which is told of a change the panel
    // already shows.
    if (refuseWhileLocked())
        return;
    panel.setBackgroundImage(image);
    panel.setSize(image.getWidth(), image.getHeight());
    playerBoundsChanged();
    // Only these two fields are filled in, and record copies only these two.
    PlayerLook background;
    background.backgroundFileName = fileName.toStdString();
    background.backgroundImage = std::move(fileBytes);
    record("Change Background", &background);
    propertyPanel.refreshAll();
}

void CGUIEditor::layoutImported(std::string layoutText)
{
    if (refuseWhileLocked())
        return;
    // The imported text itself is stored, not the panel's form of it, so this does not go through
    // record. The flag holds back the reload during the edit, and the panel is loaded once
    // afterwards.
    PlayerLook after = PlayerLook::of(instrument);
    after.layoutText = std::move(layoutText);
    {
        const juce::ScopedValueSetter<bool> ownEdit(recording, true);
        edits.perform(makePlayerLookEdit(PlayerLook::of(instrument), std::move(after)), "Import Layout");
    }
    reloadLayout();
}

bool CGUIEditor::mayReplaceRefusedLayout()
{
    if (!panel.keepsRefusedLayout())
        return true;
    const bool replace = juce::AlertWindow::showOkCancelBox(
        juce::MessageBoxIconType::WarningIcon, editorMessageTitle,
        "The player layout stored in this instrument could not be read, so it is kept as it is.\n"
        "This change replaces it with the panel shown here. Replace the stored layout?",
        "Replace", "Keep", this, nullptr);
    if (replace)
        panel.releaseRefusedLayout();
    else
    {
        // Back to the panel of the stored text, which stays untouched; later,
        // since the caller may still hold the control it just changed.
        juce::MessageManager::callAsync([editor = juce::Component::SafePointer<CGUIEditor>(this)] {
            // The editor may be gone by the time the message runs; the safe pointer is null then.
            if (editor == nullptr)
                return;
            editor->overlay.select(nullptr);
            editor->panel.loadLayout(CPlayerGUI::LayoutMessages::hide);
            editor->layOut();
            editor->rebuildPropertyPanel();
        });
    }
    return replace;
}

void CGUIEditor::record(const juce::String& editName, const PlayerLook* newBackground)
{
    // The order matters: an edit in progress is ignored, and a locked editor refuses before the
    // question about the stored layout can appear.
    if (recording || refuseWhileLocked() || !mayReplaceRefusedLayout())
        return;
    const juce::ScopedValueSetter<bool> ownEdit(recording, true);

    PlayerLook before = PlayerLook::of(instrument);
    PlayerLook after = before;
    if (newBackground != nullptr)
    {
        after.backgroundFileName = newBackground->backgroundFileName;
        after.backgroundImage = newBackground->backgroundImage;
    }
    // An empty text from the panel leaves the stored layout as it is.
    if (std::string text = panel.layoutText(); !text.empty())
        after.layoutText = std::move(text);
    const juce::uint32 theme = panel.findColour(CPlayerGUI::themeColourId).getARGB();

    // Compared before the looks are moved into the edit. If neither look nor theme differs, no
    // undo step is made.
    const bool lookDiffers = !(after == before);
    const bool themeDiffers = theme != instrument.params.themeColour;
    if (!lookDiffers && !themeDiffers)
        return;
    // Look and theme are two separate edits. When both differ and no gesture is open, one is
    // opened around them so that a single undo takes both back; inside an open gesture they simply
    // join it.
    const bool oneStep = lookDiffers && themeDiffers && !edits.isInGesture();
    if (oneStep)
        edits.beginGesture(editName);
    if (lookDiffers)
        edits.perform(makePlayerLookEdit(std::move(before), std::move(after)), editName);
    if (themeDiffers)
        edits.changeInstrument([theme](InstrumentParams& params) { params.themeColour = theme; },
                               ParameterEffect::none, editName);
    if (oneStep)
        edits.endGesture();
}

void CGUIEditor::beginLookGesture(const juce::String& editName)
{
    // An open gesture is joined, not nested. The flag stays unset for someone else's gesture, so
    // endLookGesture will not close it.
    if (edits.isInGesture())
        return;
    edits.beginGesture(editName);
    ownGesture = true;
}

void CGUIEditor::endLookGesture()
{
    if (!ownGesture)
        return;
    ownGesture = false;
    edits.endGesture();
}
