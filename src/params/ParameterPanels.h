#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CDocumentEdits;
class CUIListener;
class MGroup;
class MInstrument;

// The rows of the three sections of the parameter panel, in their order.
// Rows edit through the document's edit path; the owner is asked only to
// toggle a group's active state.
struct CPanelContext
{
    CUIListener& owner;
    CDocumentEdits& edits;
    MInstrument& instrument;
};

inline constexpr const char* instrumentSectionName = "Instrument Properties";
inline constexpr const char* groupSectionName = "Group Properties";
inline constexpr const char* sampleSectionName = "Sample Properties";

juce::Array<juce::PropertyComponent*> createInstrumentProperties(const CPanelContext& context);
juce::Array<juce::PropertyComponent*> createGroupProperties(const CPanelContext& context, MGroup& group);
// The group's selected samples, or a "No sample selected" row.
juce::Array<juce::PropertyComponent*> createSampleProperties(const CPanelContext& context, MGroup& group);

// The 128 controller choices: JUCE's name for the number, else "MIDI CC#" and the number.
juce::StringArray controllerNames();
