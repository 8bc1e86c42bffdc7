#include "params/ParameterPanels.h"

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
const ParameterRange& rangeOf(const ParameterField& low)
{
    for (const ParameterRange& range : parameterRanges())
        if (range.low == &low)
            return range;
    throw std::logic_error(std::string("no range starts at ") + low.name);
}

// Adds the rows of one block's fields, each by its kind.
class Rows
{
public:
    Rows(ParameterBlock block, CFieldBinding binding) : block(block), binding(std::move(binding)) {}

    Rows& bar(const char* name) { return add(new CBarProperty(binding, field(name))); }
    Rows& value(const char* name) { return add(new CPropertyUpdate(binding, field(name), CPropertyUpdate::Style::value)); }
    Rows& barValue(const char* name) { return add(new CPropertyUpdate(binding, field(name), CPropertyUpdate::Style::bar)); }
    Rows& choice(const char* name) { return add(new CChoiceProperty(binding, field(name))); }
    Rows& choice(const char* name, const juce::StringArray& texts)
    {
        return add(new CChoiceProperty(binding, field(name), texts));
    }
    Rows& flag(const char* name) { return add(new CBooleanProperty(binding, field(name))); }
    Rows& note(const char* name) { return add(new CNoteProperty(binding, field(name))); }
    Rows& range(const char* lowName) { return add(new CRangeProperty(binding, rangeOf(field(lowName)))); }
    Rows& position(const char* name, uint64_t lastFrame)
    {
        return add(new CPropertyReload(binding, field(name), lastFrame));
    }
    Rows& add(juce::PropertyComponent* row)
    {
        rows.add(row);
        return *this;
    }

    const ParameterField& field(const char* name) const { return parameterField(block, name); }

    juce::Array<juce::PropertyComponent*> rows;

private:
    ParameterBlock block;
    CFieldBinding binding;
};
} // namespace

juce::StringArray controllerNames()
{
    juce::StringArray names;
    for (int number = 0; number < 128; ++number)
    {
        const char* name = juce::MidiMessage::getControllerName(number);
        names.add(name != nullptr ? juce::String(name) : "MIDI CC#" + juce::String(number));
    }
    return names;
}

juce::Array<juce::PropertyComponent*> createInstrumentProperties(const CPanelContext& c)
{
    Rows r(ParameterBlock::instrument, CFieldBinding(c.edits, c.instrument));
    r.add(new CTextProperty(c.edits, c.instrument, NameField::instrumentName, nullptr, "Name",
                            "Name of the instrument"))
        .add(new CTextProperty(c.edits, c.instrument, NameField::instrumentVendor, nullptr, "Vendor",
                               "Name of the vendor"))
        .bar("maxVoices")
        .flag("diskStreaming")
        .bar("bufferSize")
        .choice("precision")
        .choice("resampleQuality")
        .choice("velocityCurve")
        .range("ampRangeLow")
        .choice("voiceMode")
        .bar("glideTime")
        .value("volume")
        .value("pan")
        .choice("lfoType")
        .choice("lfoDestination")
        .choice("lfoSource")
        .value("lfoRate")
        .value("lfoDepth")
        .choice("filterType")
        .value("filterCutoff")
        .value("reverbAmount")
        .flag("outputLimiting");
    return r.rows;
}

juce::Array<juce::PropertyComponent*> createGroupProperties(const CPanelContext& c, MGroup& group)
{
    Rows r(ParameterBlock::group, CFieldBinding(c.edits, group));
    r.add(new CTextProperty(c.edits, c.instrument, NameField::groupName, &group, "Name", "Name of the group"))
        .range("keyLow")
        .range("velocityLow")
        .value("gain")
        .value("pan")
        .choice("outputChannel")
        .barValue("attackFactor")
        .barValue("decayFactor")
        .barValue("sustainFactor")
        .barValue("releaseFactor")
        .choice("overlapMode")
        .choice("selectionMode")
        .choice("selectChannel")
        .note("selectKey")
        .choice("selectController", controllerNames())
        .range("selectControllerLow")
        .bar("selectProgram")
        .flag("releaseTrigger")
        .bar("releaseTriggerDecay")
        .flag("disabled");
    r.add(new CBooleanProperty(c.owner, group, r.field("active")));
    return r.rows;
}

juce::Array<juce::PropertyComponent*> createSampleProperties(const CPanelContext& c, MGroup& group)
{
    if (group.selectedSamples.empty())
        return { new CLabelProperty("Name", "Sample Name", "No sample selected") };

    const std::vector<MSample*> samples = group.selectedSamples;
    // Positions are edited for one sample at a time, within its frames.
    const bool one = samples.size() == 1;
    const uint64_t frames = samples.front()->frameCount();
    const uint64_t lastFrame = frames > 0 ? frames - 1 : 0;

    Rows r(ParameterBlock::sample, CFieldBinding(c.edits, samples));
    r.add(new CSampleProperty(c.edits, c.instrument, samples)).note("rootKey").range("keyLow").range("velocityLow");
    if (one)
        r.position("sampleStart", lastFrame).position("sampleEnd", lastFrame);
    r.choice("loopMode");
    if (one)
        r.position("loopStart", lastFrame).position("loopEnd", lastFrame);
    r.value("gain")
        .value("pan")
        .barValue("attackTime")
        .barValue("decayTime")
        .barValue("sustainLevel")
        .barValue("releaseTime")
        .value("fineTune")
        .flag("staticPitch")
        .flag("staticVelocity")
        .choice("chokeCluster");
    return r.rows;
}
