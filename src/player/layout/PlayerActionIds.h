#pragma once

#include <array>

// The actions a control of the player's layout names by id that are not
// parameter fields (those come from the parameter description's player
// controls): buttons, label sources, pitch bend and the MIDI controllers.
// The player carries them out and the layout editor lists them.
namespace PlayerActionIds
{
// Ids from 100 up to the controllers address groups.
constexpr int firstGroupId = 100;
constexpr int pitchBendId = 9;
constexpr int firstControllerId = 200;
constexpr int lastControllerId = firstControllerId + 127;

constexpr bool addressesGroups(int id)
{
    return id >= firstGroupId && id < firstControllerId;
}

namespace Button
{
constexpr int instrumentList = 1, groupList = 2, loadFromFile = 3, previousInstrument = 4, nextInstrument = 5,
              previousGroup = 6, nextGroup = 7, panic = 9, triggerNote = 10, toggleReleaseTrigger = 100,
              toggleDisabled = 101, toggleSelection = 102;
}
namespace Label
{
constexpr int instrumentList = 1, groupList = 2, selectedGroups = 3;
}

struct Named
{
    int id;
    const char* name;
};

// In the order the layout editor lists them.
constexpr std::array<Named, 12> buttonActions { {
    { Button::instrumentList, "Instrument list" },
    { Button::groupList, "Group list" },
    { Button::loadFromFile, "Load instrument from file" },
    { Button::previousInstrument, "Load previous Instrument from the list" },
    { Button::nextInstrument, "Load next Instrument from the list" },
    { Button::previousGroup, "Select previous group from the list" },
    { Button::nextGroup, "Select next group from the list" },
    { Button::panic, "Panic: stop all notes" },
    { Button::triggerNote, "Trigger a note" },
    { Button::toggleReleaseTrigger, "Toggle release trigger state" },
    { Button::toggleDisabled, "Toggle group disable state" },
    { Button::toggleSelection, "Toggle group selection" },
} };
constexpr std::array<Named, 3> labelSources { {
    { Label::instrumentList, "Instrument List" },
    { Label::groupList, "Group List" },
    { Label::selectedGroups, "Selected Groups" },
} };
constexpr Named pitchBend { pitchBendId, "Pitch Bend" };
} // namespace PlayerActionIds
