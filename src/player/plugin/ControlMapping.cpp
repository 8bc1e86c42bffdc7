/*
 * Turns a control's action id plus its position or combo item into a write on the instrument, and
 * reads stored values back as positions or items. Both directions look up the same field
 * description, so a change to the formula in knobValue needs the matching change in knobPosition,
 * and likewise for choiceValue and choiceItem. Field writes end in change, which picks the
 * instrument or the target groups by the field's block. Pitch bend and the controllers bypass the
 * fields and are queued as MIDI events.
 */
#include "player/plugin/ControlMapping.h"

#include "model/MInstrument.h"
#include "model/ParameterChange.h"
#include "player/layout/PlayerActionIds.h"

#include <algorithm>
#include <cmath>

// The knobs, faders and combo boxes drive the fields their description binds
// to a player control (PlayerControl): ids, spans, curves and items all come
// from there. Pitch bend and the controllers are actions, not fields.

namespace
{
using PlayerActionIds::firstControllerId;
using PlayerActionIds::lastControllerId;
using PlayerActionIds::pitchBendId;

const ParameterField* knobField(int id)
{
    return playerKnobField(id);
}

// A group field needs a non-null group, because its params are reached through the pointer; the
// current... functions below check this before calling.
const void* blockOf(const MInstrument& instrument, const ParameterField& field, const MGroup* group)
{
    return field.block == ParameterBlock::group ? static_cast<const void*>(&group->params)
                                                : static_cast<const void*>(&instrument.params);
}

// Writes the field of the instrument or of each target group, through the
// path every writer takes.
void change(MInstrument& instrument, const ParameterField& field, double value, const std::vector<MGroup*>& targets)
{
    // An instrument field ignores the targets, and a group field with an empty target list writes
    // nothing.
    if (field.block != ParameterBlock::group)
        changeParameter(instrument, field, value);
    else
        for (auto* group : targets)
            changeParameter(instrument, *group, field, value);
}
} // namespace

namespace ControlMapping
{
bool addressesGroups(int actionId)
{
    return PlayerActionIds::addressesGroups(actionId);
}

bool isKnobParameter(int actionId)
{
    return knobField(actionId) != nullptr || actionId == pitchBendId ||
           (actionId >= firstControllerId && actionId <= lastControllerId);
}

std::optional<float> knobValue(int actionId, float position)
{
    const auto* field = knobField(actionId);
    if (field == nullptr)
        return std::nullopt;
    const auto& knob = field->player;
    const float low = static_cast<float>(knob.low);
    const float high = static_cast<float>(knob.high);
    const float x = std::clamp(position, 0.0f, 1.0f);
    float value = 0.0f;
    switch (knob.curve)
    {
    case PlayerCurve::linear: value = low + (high - low) * x; break;
    // Squaring gives finer steps near low: on a span of 0 to 100, position 0.5 gives 25, and
    // knobPosition's square root turns 25 back into 0.5.
    case PlayerCurve::squared: value = low + (high - low) * x * x; break;
    case PlayerCurve::decibels:
        // Position 0 jumps to the field's own minimum instead of low; above 0 the value runs in a
        // straight line from low to high.
        value = x <= 0.0f ? static_cast<float>(field->minimum) : low + (high - low) * x;
        break;
    }
    return field->isInteger() ? std::round(value) : value;
}

std::optional<float> knobPosition(int actionId, float value)
{
    const auto* field = knobField(actionId);
    if (field == nullptr)
        return std::nullopt;
    const float low = static_cast<float>(field->player.low);
    const float high = static_cast<float>(field->player.high);
    // Clamping puts values outside the span at the nearest end and keeps a negative number out of
    // the square root. The division needs low and high to differ.
    const float fraction = std::clamp((value - low) / (high - low), 0.0f, 1.0f);
    return field->player.curve == PlayerCurve::squared ? std::sqrt(fraction) : fraction;
}

bool applyKnob(MInstrument& instrument, int actionId, float position, const std::vector<MGroup*>& targets)
{
    const float x = std::clamp(position, 0.0f, 1.0f);
    if (actionId == pitchBendId)
    {
        // The 14-bit bend goes out low seven bits first: position 0.5 gives 8191.5, which rounds
        // to 8192 and is sent as 0 and 64, the MIDI centre.
        const int bend = static_cast<int>(std::lround(x * 16383.0f));
        return instrument.pushEvent(0xE0, 0, static_cast<uint8_t>(bend & 0x7F), static_cast<uint8_t>(bend >> 7));
    }
    // Id 207 at position 0.5 queues controller 7 with value 64, as 63.5 rounds up.
    if (actionId >= firstControllerId && actionId <= lastControllerId)
        return instrument.pushEvent(0xB0, 0, static_cast<uint8_t>(actionId - firstControllerId),
                                    static_cast<uint8_t>(std::lround(x * 127.0f)));
    const auto value = knobValue(actionId, x);
    if (!value)
        return false;
    // A value proves that the id has a field, so the second lookup can be dereferenced. The result
    // is true even when a group field had no targets.
    change(instrument, *knobField(actionId), *value, targets);
    return true;
}

std::optional<float> currentKnobPosition(const MInstrument& instrument, int actionId, const MGroup* target)
{
    const auto* field = knobField(actionId);
    if (field == nullptr || (field->block == ParameterBlock::group && target == nullptr))
        return std::nullopt;
    return knobPosition(actionId, static_cast<float>(readParameter(blockOf(instrument, *field, target), *field)));
}

bool isChoiceParameter(int actionId)
{
    return playerComboField(actionId) != nullptr;
}

std::optional<int> choiceValue(int actionId, int itemId)
{
    const auto* field = playerComboField(actionId);
    // Item ids start at 1 because JUCE uses 0 for no selection; a combo with nothing selected
    // therefore gives no value.
    if (field == nullptr || itemId < 1 || itemId > static_cast<int>(field->player.choices.size()))
        return std::nullopt;
    return field->player.choices[static_cast<size_t>(itemId - 1)].value;
}

std::optional<int> choiceItem(int actionId, int value)
{
    const auto* field = playerComboField(actionId);
    if (field == nullptr)
        return std::nullopt;
    const auto& choices = field->player.choices;
    // If two items store the same value, the first one is shown.
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].value == value)
            return static_cast<int>(i) + 1;
    return std::nullopt;
}

bool applyChoice(MInstrument& instrument, int actionId, int itemId, const std::vector<MGroup*>& targets)
{
    const auto value = choiceValue(actionId, itemId);
    if (!value)
        return false;
    change(instrument, *playerComboField(actionId), *value, targets);
    return true;
}

std::optional<int> currentChoiceItem(const MInstrument& instrument, int actionId, const MGroup* target)
{
    const auto* field = playerComboField(actionId);
    if (field == nullptr || (field->block == ParameterBlock::group && target == nullptr))
        return std::nullopt;
    return choiceItem(actionId, static_cast<int>(readParameter(blockOf(instrument, *field, target), *field)));
}
} // namespace ControlMapping
