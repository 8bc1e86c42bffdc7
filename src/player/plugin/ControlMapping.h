#pragma once

#include <optional>
#include <vector>

class MInstrument;
class MGroup;

// How the player's knobs, faders and combo boxes drive the instrument. A knob
// or fader holds a normalised position from 0 to 1; each parameter id of the
// layout maps it onto its field as the field's description says (its player
// control: id, span and curve). A combo item id stands for a stored choice
// value, in the order the description lists the player's items.
namespace ControlMapping
{
// Group-level ids (100 and up, below the MIDI controllers) address groups.
bool addressesGroups(int actionId);

// Knobs and faders.
bool isKnobParameter(int actionId);
// The field value a position gives; nothing for ids without a field (pitch
// bend, MIDI controllers) and unknown ids.
std::optional<float> knobValue(int actionId, float position);
// The position that shows a field value (the inverse of knobValue).
std::optional<float> knobPosition(int actionId, float value);
// Writes the position into the instrument (instrument ids) or into each
// target group (group ids) through changeParameter, or queues the MIDI
// message of pitch bend and controllers. False for unknown ids.
bool applyKnob(MInstrument& instrument, int actionId, float position, const std::vector<MGroup*>& targets);
// The position that shows the instrument's current value (of the first
// target for group ids); nothing for ids without a stored value.
std::optional<float> currentKnobPosition(const MInstrument& instrument, int actionId, const MGroup* target);

// Combo boxes: item ids as the layout fills them.
bool isChoiceParameter(int actionId);
std::optional<int> choiceValue(int actionId, int itemId);
std::optional<int> choiceItem(int actionId, int value);
bool applyChoice(MInstrument& instrument, int actionId, int itemId, const std::vector<MGroup*>& targets);
std::optional<int> currentChoiceItem(const MInstrument& instrument, int actionId, const MGroup* target);
} // namespace ControlMapping
