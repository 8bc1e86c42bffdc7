#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CGUIEditorListener;
class CPlayerGUI;

// The transparent editing overlay over the player panel: it takes every mouse
// event over the panel, so the panel's controls are selected, moved, resized,
// reordered and deleted instead of played.
class CGUIEditorMask : public juce::Component
{
public:
    enum DragMode
    {
        none = 0,
        leftEdge = 1,
        rightEdge = 2,
        topEdge = 3,
        bottomEdge = 4,
        move = 5
    };

    CGUIEditorMask(CPlayerGUI& panel, CGUIEditorListener& listener);

    // Selecting the panel itself selects nothing.
    void select(juce::Component* control);
    juce::Component* getSelected() const { return selected.getComponent(); }
    // What a press at this point would do to the selection; sets the cursor.
    int hitTest(juce::Point<int> position);

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    void selectControlAt(juce::Point<int> position);
    void showActionMenu(juce::Component& control);
    void showAddMenu(juce::Point<int> position);
    void changed();

    CPlayerGUI& panel;
    CGUIEditorListener& listener;
    juce::Component::SafePointer<juce::Component> selected;
    int dragMode = none;
    juce::Point<int> pressPosition;
    juce::Rectangle<int> startBounds;
};
