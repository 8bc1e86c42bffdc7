/*
 * Fills a combo box with the bindings a control can take, chosen by the control's class; the id of
 * an item is the id of the binding. Parameter lists become name and id pairs that are sorted by
 * id, under headings where asked, while channels are simply counted out. A control of another
 * class leaves the box as it was.
 */
#include "guieditor/PlayerActionItems.h"

#include "params/description/ParameterDescription.h"
#include "player/RFader.h"
#include "player/RLevelMeter.h"
#include "player/layout/PlayerActionIds.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
using PlayerActionIds::Named;

// Items in order of id, under "Instrument" and "Group" headings when asked.
void addItems(juce::ComboBox& box, std::vector<Named> items, bool withHeadings)
{
    // The vector is this function's own copy, so sorting leaves the caller's list alone.
    std::sort(items.begin(), items.end(), [](const Named& a, const Named& b) { return a.id < b.id; });
    bool instrumentHeading = false;
    bool groupHeading = false;
    for (const auto& item : items)
    {
        const bool group = PlayerActionIds::addressesGroups(item.id);
        // exchange sets the flag and returns its old value, so the heading comes once, before its
        // first item. The group test stands before it so that an item of the other kind cannot set
        // the flag.
        if (withHeadings && !group && !std::exchange(instrumentHeading, true))
            box.addSectionHeading("Instrument");
        if (withHeadings && group && !std::exchange(groupHeading, true))
            box.addSectionHeading("Group");
        box.addItem(item.name, item.id);
    }
}

std::vector<Named> namesOf(const std::vector<const ParameterField*>& fields)
{
    std::vector<Named> items;
    for (const auto* field : fields)
        items.push_back(Named { field->player.id, field->player.name });
    return items;
}

void addNumbered(juce::ComboBox& box, const char* prefix, int count)
{
    // Counting starts at 1 because a ComboBox keeps id 0 for no selection.
    for (int n = 1; n <= count; ++n)
        box.addItem(prefix + juce::String(n), n);
}
} // namespace

void addPlayerActionItems(juce::ComboBox& box, const juce::Component& control)
{
    if (dynamic_cast<const juce::Button*>(&control) != nullptr)
    {
        // Buttons have no instrument heading, only the group one.
        const auto& actions = PlayerActionIds::buttonActions;
        bool groupHeading = false;
        // The actions keep their table order here; they are not sorted.
        for (const auto& action : actions)
        {
            if (PlayerActionIds::addressesGroups(action.id) && !std::exchange(groupHeading, true))
                box.addSectionHeading("Group");
            box.addItem(action.name, action.id);
        }
    }
    else if (dynamic_cast<const juce::Label*>(&control) != nullptr)
        addItems(box, { PlayerActionIds::labelSources.begin(), PlayerActionIds::labelSources.end() }, false);
    else if (dynamic_cast<const juce::Slider*>(&control) != nullptr || dynamic_cast<const RFader*>(&control) != nullptr)
    {
        auto knobs = namesOf(playerKnobFields());
        // addItems sorts by id, so pitch bend takes its place by id wherever it is appended.
        knobs.push_back(PlayerActionIds::pitchBend);
        addItems(box, std::move(knobs), true);
        box.addSectionHeading("MIDI CC");
        for (int n = 0; n < 128; ++n)
        {
            const char* name = juce::MidiMessage::getControllerName(n); // null for unnamed controllers
            // Controller 7, for example, gets the id firstControllerId + 7.
            box.addItem("MIDI CC#" + juce::String(n) + " " + (name != nullptr ? name : ""),
                        PlayerActionIds::firstControllerId + n);
        }
    }
    else if (dynamic_cast<const juce::ComboBox*>(&control) != nullptr)
        addItems(box, namesOf(playerComboFields()), true);
    else if (dynamic_cast<const juce::MidiKeyboardComponent*>(&control) != nullptr)
        addNumbered(box, "MIDI Channel ", 16);
    else if (dynamic_cast<const RLevelMeter*>(&control) != nullptr)
    {
        addNumbered(box, "Output Channel ", 32);
        // Ids 33 and 34 go on from the 32 channels, so a higher channel count would collide with
        // them.
        box.addItem("All Output Left", 33);
        box.addItem("All Output Right", 34);
    }
}
