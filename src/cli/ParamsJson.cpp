#include "cli/ParamsJson.h"

namespace
{
class JsonFields
{
public:
    JsonFields() : object(new juce::DynamicObject()) {}

    JsonFields& add(const char* name, int32_t v)
    {
        object->setProperty(name, v);
        return *this;
    }
    JsonFields& add(const char* name, uint32_t v)
    {
        object->setProperty(name, static_cast<juce::int64>(v));
        return *this;
    }
    JsonFields& add(const char* name, uint64_t v)
    {
        // Frame positions fit a JSON number exactly below 2^53; larger stored
        // values are written as they are read back by most parsers, rounded.
        object->setProperty(name, static_cast<juce::int64>(v));
        return *this;
    }
    JsonFields& add(const char* name, float v)
    {
        object->setProperty(name, static_cast<double>(v));
        return *this;
    }
    juce::var done() { return juce::var(object.get()); }

private:
    juce::DynamicObject::Ptr object;
};
} // namespace

#define FIELD(block, name) add(#name, block.name)

juce::var toJson(const InstrumentParams& p)
{
    return JsonFields()
        .FIELD(p, activeBufferSize)
        .FIELD(p, bufferSize)
        .FIELD(p, activePrecision)
        .FIELD(p, precision)
        .FIELD(p, activeDiskStreaming)
        .FIELD(p, diskStreaming)
        .FIELD(p, activeMaxVoices)
        .FIELD(p, maxVoices)
        .FIELD(p, resampleQuality)
        .FIELD(p, velocityCurve)
        .FIELD(p, voiceMode)
        .FIELD(p, glideTime)
        .FIELD(p, volume)
        .FIELD(p, pan)
        .FIELD(p, lfoType)
        .FIELD(p, lfoDestination)
        .FIELD(p, lfoSource)
        .FIELD(p, lfoRate)
        .FIELD(p, lfoDepth)
        .FIELD(p, reverbAmount)
        .FIELD(p, ampRangeLow)
        .FIELD(p, ampRangeHigh)
        .FIELD(p, filterType)
        .FIELD(p, filterCutoff)
        .FIELD(p, themeColour)
        .FIELD(p, outputLimiting)
        .done();
}

juce::var toJson(const GroupParams& p)
{
    return JsonFields()
        .FIELD(p, selectionMode)
        .FIELD(p, selectChannel)
        .FIELD(p, selectKey)
        .FIELD(p, selectController)
        .FIELD(p, selectControllerLow)
        .FIELD(p, selectControllerHigh)
        .FIELD(p, selectProgram)
        .FIELD(p, overlapMode)
        .FIELD(p, attackFactor)
        .FIELD(p, decayFactor)
        .FIELD(p, sustainFactor)
        .FIELD(p, releaseFactor)
        .FIELD(p, keyLow)
        .FIELD(p, keyHigh)
        .FIELD(p, velocityHigh)
        .FIELD(p, velocityLow)
        .FIELD(p, releaseTrigger)
        .FIELD(p, releaseTriggerDecay)
        .FIELD(p, gain)
        .FIELD(p, disabled)
        .FIELD(p, outputChannel)
        .FIELD(p, pan)
        .FIELD(p, active)
        .done();
}

juce::var toJson(const SampleParams& p)
{
    return JsonFields()
        .FIELD(p, rootKey)
        .FIELD(p, keyLow)
        .FIELD(p, keyHigh)
        .FIELD(p, velocityHigh)
        .FIELD(p, velocityLow)
        .FIELD(p, loopMode)
        .FIELD(p, sampleStart)
        .FIELD(p, sampleEnd)
        .FIELD(p, loopStart)
        .FIELD(p, loopEnd)
        .FIELD(p, gain)
        .FIELD(p, pan)
        .FIELD(p, attackTime)
        .FIELD(p, decayTime)
        .FIELD(p, sustainLevel)
        .FIELD(p, releaseTime)
        .FIELD(p, fineTune)
        .FIELD(p, staticPitch)
        .FIELD(p, staticVelocity)
        .FIELD(p, chokeCluster)
        .done();
}

#undef FIELD
