#include "editor/CDocumentEdits.h"

#include <cstring>
#include <optional>
#include <utility>

// The history's form of a document edit. The undo manager calls perform for
// the first application and for every redo.
class CDocumentEdits::RecordedEdit final : public juce::UndoableAction
{
public:
    RecordedEdit(CDocumentEdits& o, std::unique_ptr<DocumentEdit> e) : owner(o), edit(std::move(e)) {}

    bool perform() override
    {
        {
            MInstrument::StructureEdit lock(owner.instrument);
            edit->apply(owner.instrument);
        }
        owner.listener.documentEdited(edit->scope());
        return true;
    }
    bool undo() override
    {
        {
            MInstrument::StructureEdit lock(owner.instrument);
            edit->revert(owner.instrument);
        }
        owner.listener.documentEdited(edit->scope());
        return true;
    }
    // Parameter blocks are about a kilobyte; structure edits may hold samples.
    int getSizeInUnits() override { return 1; }
    juce::UndoableAction* createCoalescedAction(juce::UndoableAction* next) override
    {
        auto* other = dynamic_cast<RecordedEdit*>(next);
        if (other == nullptr || !edit->absorb(*other->edit))
            return nullptr;
        // The undo manager drops both and keeps what this returns.
        return new RecordedEdit(owner, std::move(edit));
    }

private:
    CDocumentEdits& owner;
    std::unique_ptr<DocumentEdit> edit;
};

CDocumentEdits::CDocumentEdits(MInstrument& i, Listener& l) : instrument(i), listener(l)
{
    // Steps, not units: the edits count one unit each.
    undoManager.setMaxNumberOfStoredUnits(0, 500);
    selection.showDocument(instrument);
}

CDocumentEdits::~CDocumentEdits() = default;

void CDocumentEdits::perform(std::unique_ptr<DocumentEdit> edit, const juce::String& name)
{
    if (edit == nullptr || locked)
        return;
    edit->attachSelection(selection);
    const bool newStep = !(inGesture && gestureHasStep);
    const int positionBefore = position;
    const int savedBefore = savedPosition;
    if (newStep)
    {
        undoManager.beginNewTransaction(name);
        // Counted before the edit is applied: the listener it calls asks
        // whether the document is at its saved state. A new step makes every
        // redo step unreachable, the saved one too.
        if (savedPosition > position)
            savedPosition = -1;
        ++position;
    }
    if (!undoManager.perform(new RecordedEdit(*this, std::move(edit))))
    {
        position = positionBefore;
        savedPosition = savedBefore;
        return;
    }
    if (newStep)
        gestureHasStep = inGesture;
}

namespace
{
// The block as it is now, read whole under an edit (the audio thread writes
// some of its words: controllers), changed in a copy; empty when the change
// leaves every byte as it was.
template <typename Block>
std::optional<std::pair<Block, Block>> changedCopy(MInstrument& instrument, const Block& live,
                                                   const std::function<void(Block&)>& change)
{
    Block before;
    {
        MInstrument::StructureEdit lock(instrument);
        before = live;
    }
    Block after = before;
    change(after);
    if (std::memcmp(&before, &after, sizeof(Block)) == 0)
        return std::nullopt;
    return std::make_pair(before, after);
}
} // namespace

void CDocumentEdits::changeSample(MSample& sample, const std::function<void(SampleParams&)>& change, unsigned effects,
                                  const juce::String& name)
{
    if (locked)
        return;
    if (const auto blocks = changedCopy(instrument, sample.params, change))
        perform(makeSampleParamsEdit(sample, blocks->first, blocks->second, effects), name);
}

void CDocumentEdits::changeGroup(MGroup& group, const std::function<void(GroupParams&)>& change, unsigned effects,
                                 const juce::String& name)
{
    if (locked)
        return;
    if (const auto blocks = changedCopy(instrument, group.params, change))
        perform(makeGroupParamsEdit(group, blocks->first, blocks->second, effects), name);
}

void CDocumentEdits::changeInstrument(const std::function<void(InstrumentParams&)>& change, unsigned effects,
                                      const juce::String& name)
{
    if (locked)
        return;
    if (const auto blocks = changedCopy(instrument, instrument.params, change))
        perform(makeInstrumentParamsEdit(instrument, blocks->first, blocks->second, effects), name);
}

void CDocumentEdits::beginGesture(const juce::String& name)
{
    juce::ignoreUnused(name);
    inGesture = true;
    gestureHasStep = false;
}

void CDocumentEdits::endGesture()
{
    inGesture = false;
    gestureHasStep = false;
}

bool CDocumentEdits::canUndo() const
{
    return undoManager.canUndo();
}

bool CDocumentEdits::canRedo() const
{
    return undoManager.canRedo();
}

bool CDocumentEdits::undo()
{
    endGesture();
    if (locked || !undoManager.canUndo())
        return false;
    --position; // before the listener hears of it
    if (undoManager.undo())
        return true;
    ++position;
    return false;
}

bool CDocumentEdits::redo()
{
    endGesture();
    if (locked || !undoManager.canRedo())
        return false;
    ++position;
    if (undoManager.redo())
        return true;
    --position;
    return false;
}

void CDocumentEdits::clearHistory()
{
    endGesture();
    undoManager.clearUndoHistory();
    position = 0;
    savedPosition = 0;
}

void CDocumentEdits::markSaved()
{
    savedPosition = position;
}
