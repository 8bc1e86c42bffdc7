#include "model/PlayerLv2Ports.h"

#include <algorithm>

namespace PlayerLv2Ports
{
const std::vector<const ParameterField*>& controlFields()
{
    static const std::vector<const ParameterField*> fields = []
    {
        auto all = playerKnobFields();
        const auto combos = playerComboFields();
        all.insert(all.end(), combos.begin(), combos.end());
        return all;
    }();
    return fields;
}

std::string controlSymbol(const ParameterField& field)
{
    return (field.block == ParameterBlock::group ? "group_" : "") + std::string(field.name);
}

std::string controlName(const ParameterField& field)
{
    const std::string name = field.player.name;
    const bool saysGroup = name.rfind("Group", 0) == 0;
    return (field.block == ParameterBlock::group && !saysGroup ? "Group " : "") + name;
}

double controlMinimum(const ParameterField& field)
{
    if (field.player.kind == PlayerControl::Kind::combo)
    {
        const auto& choices = field.player.choices;
        return choices.empty() ? 0.0
                               : std::min_element(choices.begin(), choices.end(), [](auto& a, auto& b)
                                                  { return a.value < b.value; })->value;
    }
    // A decibel knob at its low end silences: the field's minimum.
    return field.player.curve == PlayerCurve::decibels ? std::min(field.minimum, field.player.low) : field.player.low;
}

double controlMaximum(const ParameterField& field)
{
    if (field.player.kind == PlayerControl::Kind::combo)
    {
        const auto& choices = field.player.choices;
        return choices.empty() ? 0.0
                               : std::max_element(choices.begin(), choices.end(), [](auto& a, auto& b)
                                                  { return a.value < b.value; })->value;
    }
    return field.player.high;
}

bool acceptsControlValue(const ParameterField& field, float value)
{
    if (field.player.kind != PlayerControl::Kind::combo)
        return true; // the change clamps to the field's range
    return std::any_of(field.player.choices.begin(), field.player.choices.end(),
                       [value](const PlayerChoice& choice) { return static_cast<float>(choice.value) == value; });
}
} // namespace PlayerLv2Ports
