#include "guieditor/PlayerActionItems.h"

#include "player/RFader.h"
#include "player/RLevelMeter.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace
{
struct Item
{
    int id;
    const char* text;
};

// A heading, then the items from the one of this id on.
struct Heading
{
    int firstId;
    const char* text;
};

template <size_t itemCount, size_t headingCount>
void addItems(juce::ComboBox& box, const Item (&items)[itemCount], const Heading (&headings)[headingCount])
{
    for (const auto& item : items)
    {
        for (const auto& heading : headings)
            if (heading.firstId == item.id)
                box.addSectionHeading(heading.text);
        box.addItem(item.text, item.id);
    }
}

const Heading kNoHeadings[1] = { { -1, "" } };

const Item kButtonActions[] = {
    { 1, "Instrument list" },
    { 2, "Group list" },
    { 3, "Load instrument from file" },
    { 4, "Load previous Instrument from the list" },
    { 5, "Load next Instrument from the list" },
    { 6, "Select previous group from the list" },
    { 7, "Select next group from the list" },
    { 9, "Panic: stop all notes" },
    { 10, "Trigger a note" },
    { 100, "Toggle release trigger state" },
    { 101, "Toggle group disable state" },
    { 102, "Toggle group selection" },
};
const Heading kButtonHeadings[] = { { 100, "Group" } };

const Item kLabelSources[] = {
    { 1, "Instrument List" },
    { 2, "Group List" },
    { 3, "Selected Groups" },
};

const Item kKnobParameters[] = {
    { 1, "Glide time" },
    { 2, "Gain" },
    { 3, "Pan" },
    { 4, "LFO rate" },
    { 5, "LFO depth" },
    { 6, "Reverb" },
    { 7, "Amplitude range low" },
    { 8, "Amplitude range high" },
    { 9, "Pitch Bend" },
    { 10, "Filter cutoff frequency" },
    { 100, "Gain" },
    { 101, "Attack" },
    { 102, "Decay" },
    { 103, "Sustain" },
    { 104, "Release" },
    { 105, "Release trigger decay" },
    { 106, "Pan" },
};
const Heading kKnobHeadings[] = { { 1, "Instrument" }, { 100, "Group" } };
constexpr int kFirstControllerId = 200;

const Item kComboParameters[] = {
    { 1, "Resample quality" },
    { 2, "Velocity curve" },
    { 3, "Voice mode" },
    { 4, "LFO waveform" },
    { 5, "LFO destination" },
    { 6, "LFO source" },
    { 7, "Filter type" },
    { 100, "Group selection type" },
    { 101, "Group overlap trigger type" },
    { 102, "Group output stereo channel" },
};
const Heading kComboHeadings[] = { { 1, "Instrument" }, { 100, "Group" } };

void addNumbered(juce::ComboBox& box, const char* prefix, int count)
{
    for (int n = 1; n <= count; ++n)
        box.addItem(prefix + juce::String(n), n);
}
} // namespace

void addPlayerActionItems(juce::ComboBox& box, const juce::Component& control)
{
    if (dynamic_cast<const juce::Button*>(&control) != nullptr)
        addItems(box, kButtonActions, kButtonHeadings);
    else if (dynamic_cast<const juce::Label*>(&control) != nullptr)
        addItems(box, kLabelSources, kNoHeadings);
    else if (dynamic_cast<const juce::Slider*>(&control) != nullptr || dynamic_cast<const RFader*>(&control) != nullptr)
    {
        addItems(box, kKnobParameters, kKnobHeadings);
        box.addSectionHeading("MIDI CC");
        for (int n = 0; n < 128; ++n)
        {
            const char* name = juce::MidiMessage::getControllerName(n); // null for unnamed controllers
            box.addItem("MIDI CC#" + juce::String(n) + " " + (name != nullptr ? name : ""), kFirstControllerId + n);
        }
    }
    else if (dynamic_cast<const juce::ComboBox*>(&control) != nullptr)
        addItems(box, kComboParameters, kComboHeadings);
    else if (dynamic_cast<const juce::MidiKeyboardComponent*>(&control) != nullptr)
        addNumbered(box, "MIDI Channel ", 16);
    else if (dynamic_cast<const RLevelMeter*>(&control) != nullptr)
    {
        addNumbered(box, "Output Channel ", 32);
        box.addItem("All Output Left", 33);
        box.addItem("All Output Right", 34);
    }
}
