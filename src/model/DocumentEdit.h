#pragma once

#include "model/EditSelection.h"
#include "model/MInstrument.h"
#include <cstdint>

#include <memory>
#include <string>
#include <vector>

// What an edit showed changes in, so that the editor refreshes those views.
namespace EditScope
{
enum : unsigned
{
    parameters = 1u << 0, // parameter blocks: panels, table, keyboard
    mapping = 1u << 1,    // key or velocity ranges, root keys: map, table, keyboard
    structure = 1u << 2,  // groups or samples added, removed, moved or replaced
    names = 1u << 3,      // instrument, vendor or group names: title, tabs
    playerLook = 1u << 4  // the player's layout text or background
};
}

// One recorded change of the document. apply makes it and revert takes it
// back exactly (parameter blocks byte for byte, structure with the same
// objects in the same places). Both run inside MInstrument::StructureEdit,
// held by the history, so the audio thread never sees an edit half made.
// An edit keeps pointers to the groups and samples it names: the history that
// holds it also holds everything it removed, and is cleared whenever the
// instrument is cleared.
class DocumentEdit
{
public:
    virtual ~DocumentEdit() = default;

    virtual void apply(MInstrument& instrument) = 0;
    virtual void revert(MInstrument& instrument) = 0;
    // EditScope bits.
    virtual unsigned scope() const = 0;
    // Takes a following edit of the same target into this one, so that a drag
    // is one step; false when next is of another kind or target.
    virtual bool absorb(const DocumentEdit& next)
    {
        (void)next;
        return false;
    }
    // The selection that the edits of groups and samples keep valid and put
    // back on undo, attached before the first apply and outliving the edit.
    // Without one (the command-line tool) they change the instrument only.
    virtual void attachSelection(EditSelection& selection) { (void)selection; }
};

// ---- Parameter blocks ----
// The after block is applied with effects (ParameterEffect bits); what the
// effects change (clamped positions) is kept as the edit's after block.
std::unique_ptr<DocumentEdit> makeSampleParamsEdit(MSample& sample, const SampleParams& before,
                                                   const SampleParams& after, unsigned effects);
std::unique_ptr<DocumentEdit> makeGroupParamsEdit(MGroup& group, const GroupParams& before, const GroupParams& after,
                                                  unsigned effects);
std::unique_ptr<DocumentEdit> makeInstrumentParamsEdit(MInstrument& instrument, const InstrumentParams& before,
                                                       const InstrumentParams& after, unsigned effects);

// ---- Names ----
enum class NameField
{
    instrumentName,
    instrumentVendor,
    groupName
};
// group is used only for groupName.
std::unique_ptr<DocumentEdit> makeNameEdit(NameField field, MGroup* group, std::string before, std::string after);

// ---- Structure ----
// Appends the samples to the group and selects the last of them alone. Undo
// puts back the group's selection as it was.
std::unique_ptr<DocumentEdit> makeAddSamplesEdit(MGroup& group, std::vector<std::unique_ptr<MSample>> samples);
// Takes the samples out of their group (voices on them stop first); undo puts
// them back at their places with their selection.
std::unique_ptr<DocumentEdit> makeRemoveSamplesEdit(MGroup& group, std::vector<MSample*> samples);
// Puts replacement (a sample loaded from another file) in old's place, and in
// the selection when old was selected.
std::unique_ptr<DocumentEdit> makeReplaceSampleEdit(MSample& old, std::unique_ptr<MSample> replacement);
// Appends the group and makes it current; undo makes the group current again
// that was current before.
std::unique_ptr<DocumentEdit> makeAddGroupEdit(std::unique_ptr<MGroup> group);
// Takes the group out (null when it is the last group or not in the
// instrument); when it was current the first group becomes current. Undo puts
// back the current group and the group's selected samples.
std::unique_ptr<DocumentEdit> makeRemoveGroupEdit(MInstrument& instrument, MGroup& group);
std::unique_ptr<DocumentEdit> makeMoveGroupEdit(int fromIndex, int toIndex);

// Several edits as one: applied in order, reverted in reverse order. Null
// edits are left out; null when none is left.
std::unique_ptr<DocumentEdit> makeEditSequence(std::vector<std::unique_ptr<DocumentEdit>> edits);

// ---- Group selection ----
// Adds the group to the active groups or takes it off them (the group's
// stored active flag follows); undo puts it back in its place in the list.
// Null when the group already is in that state.
std::unique_ptr<DocumentEdit> makeGroupActiveEdit(MInstrument& instrument, MGroup& group, bool active);

// ---- The player's look ----
// What the player GUI editor changes: the layout text and the background.
struct PlayerLook
{
    std::string layoutText;
    std::string backgroundFileName;
    std::vector<uint8_t> backgroundImage;

    static PlayerLook of(const MInstrument& instrument);
    bool operator==(const PlayerLook&) const = default;
};
std::unique_ptr<DocumentEdit> makePlayerLookEdit(PlayerLook before, PlayerLook after);
// Storing the panel as the player GUI editor shows it: its layout text and
// theme colour in one edit. Null when both are stored already.
std::unique_ptr<DocumentEdit> makeLayoutStoreEdit(const MInstrument& instrument, std::string layoutText,
                                                  uint32_t themeColour);
