#pragma once

#include "guieditor/CGUIEditorListener.h"
#include "guieditor/CGUIEditorMask.h"
#include "player/CPlayerGUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CDocumentEdits;
class MInstrument;
struct PlayerLook;

// The Player GUI Editor: the instrument's player panel at its real size under
// the transparent editing overlay, and the property panel of the panel and
// the selected control along the right edge. Every change is recorded in the
// instrument through the document's edits, so it can be undone.
class CGUIEditor : public juce::Component, public CGUIEditorListener
{
public:
    static constexpr int propertyPanelWidth = 250;
    static constexpr int minimumHeight = 300;

    CGUIEditor(MInstrument& instrument, CDocumentEdits& edits);
    ~CGUIEditor() override;

    // After an edit, an undo or a redo of the document (EditScope bits): a
    // change of the player's look that this editor did not make itself
    // rebuilds the panel; a theme colour taken back is shown again.
    void documentEdited(unsigned scope);

    // While a background task owns the instrument the editor takes no input
    // and records nothing; a change refused then is taken back (the panel is
    // rebuilt from the instrument) when the lock ends.
    void setLocked(bool shouldLock);
    bool isLocked() const { return locked; }

    CPlayerGUI& getPanel() { return panel; }
    CGUIEditorMask& getOverlay() { return overlay; }
    juce::PropertyPanel& getPropertyPanel() { return propertyPanel; }

    // CGUIEditorListener
    void refreshProperties() override;
    void playerBoundsChanged() override;
    void controlSelectionChanged() override;
    void reloadLayout() override;
    void storeLayout() override;
    std::string layoutTextToWrite() override;
    void setControlBounds(juce::Component& control, juce::Rectangle<int> bounds) override;
    void setControlProperty(juce::Component& control, LayoutProperty property, const juce::var& value) override;
    void setControlColour(juce::Component& component, int colourId, juce::Colour colour) override;
    void lookChanged(const juce::String& editName) override;
    void beginLookGesture(const juce::String& editName) override;
    void endLookGesture() override;
    void backgroundChosen(const juce::String& fileName, std::vector<uint8_t> fileBytes,
                          const juce::Image& image) override;
    void layoutImported(std::string layoutText) override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void layOut();
    void rebuildPropertyPanel();
    // Records the panel's layout text and theme colour, and the background
    // when one is given, as one step.
    void record(const juce::String& editName, const PlayerLook* newBackground);
    // True (and the refusal noted) while locked.
    bool refuseWhileLocked();
    // While the stored layout is one the reader refused, asks before an edit
    // of the panel replaces it; false when the user keeps it.
    bool mayReplaceRefusedLayout();

    MInstrument& instrument;
    CDocumentEdits& edits;
    CPlayerGUI panel;
    CGUIEditorMask overlay;
    juce::PropertyPanel propertyPanel;
    // Set while this editor's own edit is applied, which needs no reload.
    bool recording = false;
    bool ownGesture = false;
    bool locked = false;
    bool refusedWhileLocked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CGUIEditor)
};
