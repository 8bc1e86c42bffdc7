#include "params/ParameterPanels.h"

#include "editor/CDocumentEdits.h"
#include "model/MInstrument.h"
#include "params/CBarProperty.h"
#include "params/CBooleanProperty.h"
#include "params/CChoiceProperty.h"
#include "params/CLabelProperty.h"
#include "params/CNoteProperty.h"
#include "params/CPropertyReload.h"
#include "params/CPropertyUpdate.h"
#include "params/CRangeProperty.h"
#include "params/CSampleProperty.h"
#include "params/CTextProperty.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
// Finds the range by the address of its low field, not by name. That works because parameterField
// and parameterRanges both point into the one static field table. A member that is not the low end
// of a pair, such as keyHigh, ends in the throw.
const ParameterRange& rangeOf(const ParameterField& low)
{
    for (const ParameterRange& range : parameterRanges())
        if (range.low == &low)
            return range;
    throw std::logic_error(std::string("no range starts at ") + low.name);
}

// Adds the rows of one block's fields, each by its kind. Fields are named by
// their members, so a misspelt one fails to compile.
class Rows
{
public:
    explicit Rows(CFieldBinding binding) : binding(std::move(binding)) {}

    template <typename M> Rows& bar(M member) { return add(new CBarProperty(binding, parameterField(member))); }
    template <typename M> Rows& value(M member)
    {
        return add(new CPropertyUpdate(binding, parameterField(member), CPropertyUpdate::Style::value));
    }
    template <typename M> Rows& barValue(M member)
    {
        return add(new CPropertyUpdate(binding, parameterField(member), CPropertyUpdate::Style::bar));
    }
    template <typename M> Rows& choice(M member) { return add(new CChoiceProperty(binding, parameterField(member))); }
    // Takes its texts from the caller, for a field without choices of its own: selectController is
    // a plain integer from 0 to 127.
    template <typename M> Rows& choice(M member, const juce::StringArray& texts)
    {
        return add(new CChoiceProperty(binding, parameterField(member), texts));
    }
    template <typename M> Rows& flag(M member) { return add(new CBooleanProperty(binding, parameterField(member))); }
    template <typename M> Rows& note(M member) { return add(new CNoteProperty(binding, parameterField(member))); }
    // One row covers both ends: keyLow brings keyHigh with it through rangeOf, so the panels below
    // never list a high member.
    template <typename M> Rows& range(M low) { return add(new CRangeProperty(binding, rangeOf(parameterField(low)))); }
    // The limit comes from the caller because the table cannot know how long a sample is.
    template <typename M> Rows& position(M member, uint64_t lastFrame)
    {
        return add(new CPropertyReload(binding, parameterField(member), lastFrame));
    }
    Rows& add(juce::PropertyComponent* row)
    {
        rows.add(row);
        return *this;
    }

    juce::Array<juce::PropertyComponent*> rows;

private:
    CFieldBinding binding;
};
} // namespace

juce::StringArray controllerNames()
{
    juce::StringArray names;
    for (int number = 0; number < 128; ++number)
    {
        // getControllerName returns null for numbers without a name. Such a number still needs an
        // entry, because entry n stands for controller n: leaving one out would shift all later
        // ones.
        const char* name = juce::MidiMessage::getControllerName(number);
        names.add(name != nullptr ? juce::String(name) : "MIDI CC#" + juce::String(number));
    }
    return names;
}

juce::Array<juce::PropertyComponent*> createInstrumentProperties(const CPanelContext& c)
{
    Rows r(CFieldBinding(c.edits, c.instrument));
    using P = InstrumentParams;
    // Name and vendor belong to the instrument, so these two rows pass no group.
    r.add(new CTextProperty(c.edits, c.instrument, NameField::instrumentName, nullptr, "Name",
                            "Name of the instrument"))
        .add(new CTextProperty(c.edits, c.instrument, NameField::instrumentVendor, nullptr, "Vendor",
                               "Name of the vendor"))
        .bar(&P::maxVoices)
        .flag(&P::diskStreaming)
        .bar(&P::bufferSize)
        .choice(&P::precision)
        .choice(&P::resampleQuality)
        .choice(&P::velocityCurve)
        .range(&P::ampRangeLow)
        .choice(&P::voiceMode)
        .bar(&P::glideTime)
        .value(&P::volume)
        .value(&P::pan)
        .choice(&P::lfoType)
        .choice(&P::lfoDestination)
        .choice(&P::lfoSource)
        .value(&P::lfoRate)
        .value(&P::lfoDepth)
        .choice(&P::filterType)
        .value(&P::filterCutoff)
        .value(&P::reverbAmount)
        .flag(&P::outputLimiting);
    return r.rows;
}

juce::Array<juce::PropertyComponent*> createGroupProperties(const CPanelContext& c, MGroup& group)
{
    Rows r(CFieldBinding(c.edits, group));
    using P = GroupParams;
    r.add(new CTextProperty(c.edits, c.instrument, NameField::groupName, &group, "Name", "Name of the group"))
        .range(&P::keyLow)
        .range(&P::velocityLow)
        .value(&P::gain)
        .value(&P::pan)
        .choice(&P::outputChannel)
        .barValue(&P::attackFactor)
        .barValue(&P::decayFactor)
        .barValue(&P::sustainFactor)
        .barValue(&P::releaseFactor)
        .choice(&P::overlapMode)
        .choice(&P::selectionMode)
        .choice(&P::selectChannel)
        .note(&P::selectKey)
        .choice(&P::selectController, controllerNames())
        .range(&P::selectControllerLow)
        .bar(&P::selectProgram)
        .flag(&P::releaseTrigger)
        .bar(&P::releaseTriggerDecay)
        .flag(&P::disabled);
    // Uses the constructor that takes the owner and the group in place of a binding, so flag()
    // cannot make this row.
    r.add(new CBooleanProperty(c.owner, group, parameterField(&GroupParams::active)));
    return r.rows;
}

juce::Array<juce::PropertyComponent*> createSampleProperties(const CPanelContext& c, MGroup& group)
{
    const std::vector<MSample*> samples = c.edits.getSelection().samplesOf(group);
    if (samples.empty())
        return { new CLabelProperty("Name", "Sample Name", "No sample selected") };

    // Positions are edited for one sample at a time, within its frames.
    const bool one = samples.size() == 1;
    const uint64_t frames = samples.front()->frameCount();
    const uint64_t lastFrame = frames > 0 ? frames - 1 : 0;

    Rows r(CFieldBinding(c.edits, samples));
    using P = SampleParams;
    r.add(new CSampleProperty(c.edits, c.instrument, samples)).note(&P::rootKey).range(&P::keyLow).range(&P::velocityLow);
    if (one)
        r.position(&P::sampleStart, lastFrame).position(&P::sampleEnd, lastFrame);
    r.choice(&P::loopMode);
    if (one)
        r.position(&P::loopStart, lastFrame).position(&P::loopEnd, lastFrame);
    r.value(&P::gain)
        .value(&P::pan)
        .barValue(&P::attackTime)
        .barValue(&P::decayTime)
        .barValue(&P::sustainLevel)
        .barValue(&P::releaseTime)
        .value(&P::fineTune)
        .flag(&P::staticPitch)
        .flag(&P::staticVelocity)
        .choice(&P::chokeCluster);
    return r.rows;
}
