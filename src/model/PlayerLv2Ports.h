#pragma once

#include "params/description/ParameterDescription.h"

#include <cstdint>
#include <string>
#include <vector>

// The ports of the LV2 player, in index order: MIDI in, the stereo output, the
// host's free-wheeling flag, then one control per field a player knob, fader
// or combo box drives, as the parameter description binds them. The Turtle
// the export writes and the library that runs agree through this list.
namespace PlayerLv2Ports
{
inline constexpr uint32_t midiIn = 0;
inline constexpr uint32_t leftOut = 1;
inline constexpr uint32_t rightOut = 2;
inline constexpr uint32_t freeWheeling = 3;
inline constexpr uint32_t firstControl = 4;

// The fields behind the control ports: knob fields, then combo fields, each
// in order of their player id. A group field's port sets it in every group,
// as a MIDI controller does.
const std::vector<const ParameterField*>& controlFields();

// The port's symbol (a C identifier, unique in the plug-in) and name.
std::string controlSymbol(const ParameterField& field);
std::string controlName(const ParameterField& field);

// The span a control port offers: the knob's span, or the combo's values.
double controlMinimum(const ParameterField& field);
double controlMaximum(const ParameterField& field);

// Whether a port value is one the field takes from its control: a combo
// value must be one of its items.
bool acceptsControlValue(const ParameterField& field, float value);
} // namespace PlayerLv2Ports
