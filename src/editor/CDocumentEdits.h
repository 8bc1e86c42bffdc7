#pragma once

#include "model/DocumentEdit.h"
#include "selection/CSelection.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

// The one way the editor changes the document. Every edit is applied here
// under a structure edit of the instrument (so the audio thread renders either
// before or after it, never during it), recorded for undo and redo, and
// reported to the listener, which refreshes the views and the modified state.
class CDocumentEdits
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // After an edit, an undo or a redo; scope holds EditScope bits.
        virtual void documentEdited(unsigned scope) = 0;
    };

    CDocumentEdits(MInstrument& instrument, Listener& listener);
    ~CDocumentEdits();

    // Applies the edit and records it. Outside a gesture each call is one
    // undo step; inside one, it joins the gesture's step. Null does nothing.
    void perform(std::unique_ptr<DocumentEdit> edit, const juce::String& name);

    // Parameter blocks changed through a copy: change edits the copy and only
    // a real change is applied and recorded. effects: ParameterEffect bits.
    void changeSample(MSample& sample, const std::function<void(SampleParams&)>& change, unsigned effects,
                      const juce::String& name);
    void changeGroup(MGroup& group, const std::function<void(GroupParams&)>& change, unsigned effects,
                     const juce::String& name);
    void changeInstrument(const std::function<void(InstrumentParams&)>& change, unsigned effects,
                          const juce::String& name);

    // A gesture (a drag of a zone, a slider or a control) makes one undo step
    // of everything performed until it ends. Gestures do not nest.
    void beginGesture(const juce::String& name);
    void endGesture();
    bool isInGesture() const { return inGesture; }

    bool canUndo() const;
    bool canRedo() const;
    bool undo();
    bool redo();

    // While a background task owns the instrument every edit, undo and redo
    // is refused (nothing is applied or recorded): the task may hold the
    // instrument's structure lock for as long as it runs.
    void setLocked(bool shouldLock) { locked = shouldLock; }
    bool isLocked() const { return locked; }

    // New, Open and every load: forgets the history and what it held.
    void clearHistory();
    // A save: the state now is the saved one.
    void markSaved();
    // False after an edit, true again when undo or redo returns to the saved state.
    bool isAtSavedState() const { return position == savedPosition; }

    juce::UndoManager& getUndoManager() { return undoManager; }
    // The current group and the selected samples, which the edits of groups
    // and samples keep valid and undo puts back.
    CSelection& getSelection() { return selection; }
    const CSelection& getSelection() const { return selection; }

private:
    class RecordedEdit;

    MInstrument& instrument;
    Listener& listener;
    juce::UndoManager undoManager;
    CSelection selection;
    bool locked = false;
    bool inGesture = false;
    bool gestureHasStep = false;
    // Steps from the start of the history to now, and where the last save was
    // (-1: a state no longer reachable).
    int position = 0;
    int savedPosition = 0;
};
