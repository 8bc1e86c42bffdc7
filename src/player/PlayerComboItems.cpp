/*
 * Lists the choice labels of the field behind an action id, keeping their order because item ids
 * follow it.
 */
#include "player/PlayerComboItems.h"

#include "params/description/ParameterDescription.h"

juce::StringArray playerComboItems(int actionId)
{
    juce::StringArray items;
    if (const auto* field = playerComboField(actionId))
        for (const auto& choice : field->player.choices)
            items.add(juce::String::fromUTF8(choice.label.c_str()));
    return items;
}
