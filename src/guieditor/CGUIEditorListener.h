#pragma once

#include "player/layout/LayoutValues.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

// How the editing overlay and the property rows tell the Player GUI Editor
// what they changed.
class CGUIEditorListener
{
public:
    virtual ~CGUIEditorListener() = default;

    // Every row shows its value again and the overlay repaints.
    virtual void refreshProperties() = 0;
    // The panel's size changed: repaint it and lay the editor out again.
    virtual void playerBoundsChanged() = 0;
    // The overlay selected another control (or none).
    virtual void controlSelectionChanged() = 0;
    // Rebuilds the panel from the instrument's layout text.
    virtual void reloadLayout() = 0;
    // Records the panel as the instrument's layout text, when it changed.
    virtual void storeLayout() = 0;
    // The layout text a file of the layout gets: the panel's, or the stored
    // text while the reader refuses it.
    virtual std::string layoutTextToWrite() = 0;

    // A control's bounds, property or colour goes into the panel's layout
    // tree, and the control shows it. Other components (the panel itself)
    // only take the bounds or the colour.
    virtual void setControlBounds(juce::Component& control, juce::Rectangle<int> bounds) = 0;
    virtual void setControlProperty(juce::Component& control, LayoutProperty property, const juce::var& value) = 0;
    virtual void setControlColour(juce::Component& component, int colourId, juce::Colour colour) = 0;
    // The panel was changed: record it in the instrument as one undoable step
    // (inside a gesture, as part of the gesture's step).
    virtual void lookChanged(const juce::String& editName) = 0;
    // Changes made while a gesture is open (a colour picked in a pop-up) make
    // one undo step together.
    virtual void beginLookGesture(const juce::String& editName) = 0;
    virtual void endLookGesture() = 0;
    // A new background: the image file's name and bytes, already decoded by the caller.
    virtual void backgroundChosen(const juce::String& fileName, std::vector<uint8_t> fileBytes,
                                  const juce::Image& image) = 0;
    // The text of an imported layout file becomes the instrument's layout.
    virtual void layoutImported(std::string layoutText) = 0;
};
