// Edits of the parameter blocks and names: whole blocks before and after, so
// that undo restores every byte, with the effects a change needs re-applied.
#include "model/DocumentEdit.h"

#include "model/ParameterChange.h"

#include <cstring>

namespace
{
// Compares bytes, not values: 0.0 and -0.0 differ, while a NaN equals an identical NaN. A
// difference in padding counts too; in absorb that only keeps two edits apart.
template <typename Block>
bool sameBytes(const Block& a, const Block& b)
{
    return std::memcmp(&a, &b, sizeof(Block)) == 0;
}

// Only the mapping bit widens the scope. Coefficient and region effects stay within parameters.
unsigned scopeOfEffects(unsigned effects)
{
    return (effects & ParameterEffect::mapping) != 0 ? EditScope::parameters | EditScope::mapping
                                                     : EditScope::parameters;
}

// BlockEdit takes its effects function as a template argument of one fixed signature. The wrappers
// give the overloads of applyParameterEffects that shape, since default arguments are not part of
// a function pointer's type.
void applySampleEffects(MInstrument& instrument, MSample& sample, unsigned effects)
{
    applyParameterEffects(instrument, sample, effects);
}

// The thread is left at its default, editing; with audio a mapping effect would not rebuild the
// cell table.
void applyGroupEffects(MInstrument& instrument, MGroup& group, unsigned effects)
{
    applyParameterEffects(instrument, group, effects);
}

// An edit of one block of a target (a sample, a group or the instrument),
// re-applying the effects after every write. Apply keeps the block as the
// effects left it (clamped positions), so that redo gives exactly that.
template <typename Target, typename Block, void (*applyEffects)(MInstrument&, Target&, unsigned)>
class BlockEdit final : public DocumentEdit
{
public:
    // Copies both states but keeps references to the target and its block, so these must outlive
    // the edit. Nothing is written until apply.
    BlockEdit(Target& t, Block& b, const Block& before_, const Block& after_, unsigned e, unsigned s)
        : target(t), block(b), before(before_), after(after_), effects(e), editScope(s)
    {
    }

    void apply(MInstrument& instrument) override
    {
        block = after;
        applyEffects(instrument, target, effects);
        // Reading the block back also matters to absorb: the next edit's before is taken from the
        // block as it now stands, and would not match an unclamped after.
        after = block;
    }
    void revert(MInstrument& instrument) override
    {
        block = before;
        // The effects must follow the write, because coefficients and cell table are derived from
        // the block and would otherwise still reflect the undone values.
        applyEffects(instrument, target, effects);
    }
    unsigned scope() const override { return editScope; }
    // Joins a following edit of the same block if it starts exactly where this one ended. Since
    // before is kept, a field going 3 to 5 and then 5 to 8 becomes one step from 3 to 8, and undo
    // returns to 3.
    bool absorb(const DocumentEdit& next) override
    {
        // The cast matches only the same template instance, so a group edit never merges into a
        // sample edit.
        const auto* other = dynamic_cast<const BlockEdit*>(&next);
        if (other == nullptr || &other->block != &block || !sameBytes(other->before, after))
            return false;
        after = other->after;
        // The merged step spans the fields of both edits, so undo and redo need the effects and
        // the scope of both.
        effects |= other->effects;
        editScope |= other->editScope;
        return true;
    }

private:
    Target& target;
    Block& block;
    Block before;
    Block after;
    unsigned effects;
    unsigned editScope;
};

// The target is the instrument itself, so the second argument adds nothing and stays unnamed.
void applyInstrumentEffects(MInstrument& instrument, MInstrument&, unsigned effects)
{
    applyParameterEffects(instrument, effects);
}

// Names have no derived values, so apply and revert only assign a string.
class NameEdit final : public DocumentEdit
{
public:
    NameEdit(NameField f, MGroup* g, std::string b, std::string a)
        : field(f), group(g), before(std::move(b)), after(std::move(a))
    {
    }

    void apply(MInstrument& instrument) override { target(instrument) = after; }
    void revert(MInstrument& instrument) override { target(instrument) = before; }
    unsigned scope() const override { return EditScope::names; }
    // Successive typing such as "Pi", "Pia", "Pian" folds into one step. Field and group must both
    // match, so renaming two groups in turn stays two steps.
    bool absorb(const DocumentEdit& next) override
    {
        const auto* other = dynamic_cast<const NameEdit*>(&next);
        if (other == nullptr || other->field != field || other->group != group || other->before != after)
            return false;
        after = other->after;
        return true;
    }

private:
    // Finds the string anew on each call. A group name leaves the switch for the last line, where
    // group must not be null; makeNameEdit refuses that combination.
    std::string& target(MInstrument& instrument)
    {
        switch (field)
        {
        case NameField::instrumentName:
            return instrument.name;
        case NameField::instrumentVendor:
            return instrument.vendor;
        case NameField::groupName:
            break;
        }
        return group->name;
    }

    NameField field;
    // Not owned; may be null for the instrument's own name and vendor.
    MGroup* group;
    std::string before;
    std::string after;
};

// Swaps layout text, background file name and image together, so that undo cannot leave an image
// beside another image's name.
class PlayerLookEdit final : public DocumentEdit
{
public:
    PlayerLookEdit(PlayerLook b, PlayerLook a) : before(std::move(b)), after(std::move(a)) {}

    void apply(MInstrument& instrument) override { put(instrument, after); }
    void revert(MInstrument& instrument) override { put(instrument, before); }
    unsigned scope() const override { return EditScope::playerLook; }
    bool absorb(const DocumentEdit& next) override
    {
        const auto* other = dynamic_cast<const PlayerLookEdit*>(&next);
        if (other == nullptr || !(other->before == after))
            return false;
        after = other->after;
        return true;
    }

private:
    // Copies rather than moves, because both states are needed again for later undo and redo.
    static void put(MInstrument& instrument, const PlayerLook& look)
    {
        instrument.layoutText = look.layoutText;
        instrument.backgroundFileName = look.backgroundFileName;
        instrument.backgroundImage = look.backgroundImage;
    }

    PlayerLook before;
    PlayerLook after;
};
// The layout text and theme colour the player GUI editor stores, as one step.
class LayoutStoreEdit final : public DocumentEdit
{
public:
    struct Stored
    {
        std::string layoutText;
        uint32_t themeColour;
    };
    LayoutStoreEdit(Stored b, Stored a) : before(std::move(b)), after(std::move(a)) {}

    void apply(MInstrument& instrument) override { put(instrument, after); }
    void revert(MInstrument& instrument) override { put(instrument, before); }
    // Both scopes are named because put writes the layout text and also a field of the parameter
    // block.
    unsigned scope() const override { return EditScope::playerLook | EditScope::parameters; }

private:
    static void put(MInstrument& instrument, const Stored& stored)
    {
        instrument.layoutText = stored.layoutText;
        // Goes through changeParameter so that the colour is stored as a shared word and its
        // effects run. The double it takes holds any 32-bit number exactly.
        changeParameter(instrument, parameterField(&InstrumentParams::themeColour), stored.themeColour);
    }

    Stored before;
    Stored after;
};
} // namespace

// Takes the same three members that PlayerLookEdit::put writes; a new member has to be added in
// both places, or undo would not restore it.
PlayerLook PlayerLook::of(const MInstrument& instrument)
{
    return PlayerLook { instrument.layoutText, instrument.backgroundFileName, instrument.backgroundImage };
}

// The before block comes from the caller, so the sample may already hold the new values when the
// edit is made. The effects must cover every field that differs, as they are not worked out here.
std::unique_ptr<DocumentEdit> makeSampleParamsEdit(MSample& sample, const SampleParams& before,
                                                   const SampleParams& after, unsigned effects)
{
    return std::make_unique<BlockEdit<MSample, SampleParams, applySampleEffects>>(sample, sample.params, before, after,
                                                                                   effects, scopeOfEffects(effects));
}

std::unique_ptr<DocumentEdit> makeGroupParamsEdit(MGroup& group, const GroupParams& before, const GroupParams& after,
                                                  unsigned effects)
{
    return std::make_unique<BlockEdit<MGroup, GroupParams, applyGroupEffects>>(group, group.params, before, after,
                                                                                effects, scopeOfEffects(effects));
}

std::unique_ptr<DocumentEdit> makeInstrumentParamsEdit(MInstrument& instrument, const InstrumentParams& before,
                                                       const InstrumentParams& after, unsigned effects)
{
    // The scope is fixed, because effects on the instrument's block act on coefficients only and
    // rebuild no cell table.
    return std::make_unique<BlockEdit<MInstrument, InstrumentParams, applyInstrumentEffects>>(
        instrument, instrument.params, before, after, effects, EditScope::parameters);
}

// Gives null for a group name without a group, so callers must be ready for no edit.
std::unique_ptr<DocumentEdit> makeNameEdit(NameField field, MGroup* group, std::string before, std::string after)
{
    if (field == NameField::groupName && group == nullptr)
        return nullptr;
    return std::make_unique<NameEdit>(field, group, std::move(before), std::move(after));
}

std::unique_ptr<DocumentEdit> makePlayerLookEdit(PlayerLook before, PlayerLook after)
{
    return std::make_unique<PlayerLookEdit>(std::move(before), std::move(after));
}

// Reads the old state from the instrument, so it has to be called before the new text or colour is
// written there. When neither differs it gives null and no step arises.
std::unique_ptr<DocumentEdit> makeLayoutStoreEdit(const MInstrument& instrument, std::string layoutText,
                                                  uint32_t themeColour)
{
    if (layoutText == instrument.layoutText && themeColour == instrument.params.themeColour)
        return nullptr;
    return std::make_unique<LayoutStoreEdit>(
        LayoutStoreEdit::Stored { instrument.layoutText, instrument.params.themeColour },
        LayoutStoreEdit::Stored { std::move(layoutText), themeColour });
}
