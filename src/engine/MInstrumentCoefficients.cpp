#include "engine/MEngine.h"
#include "engine/MInstrumentEngineState.h"
#include "model/GroupCombination.h"
#include "model/MInstrument.h"

#include <cmath>

// Derived values of the instrument and its samples: envelope coefficients,
// linear gains and pan gains, the master values, LFO and filter.

namespace
{
// Per-frame factor of an exponential segment lasting about milliseconds.
float segmentCoefficient(double milliseconds, double sampleRate)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / (milliseconds * sampleRate / 1000.0)));
}

// The group values a sample without a group combines with: factors 1, gain
// 0 dB, pan centre.
GroupParams neutralGroup()
{
    GroupParams g {};
    g.attackFactor = g.decayFactor = g.sustainFactor = g.releaseFactor = 1.0f;
    return g;
}
} // namespace

void panGains(float pan, float& left, float& right)
{
    const float p = pan >= -1.0f ? (pan <= 1.0f ? pan : 1.0f) : -1.0f; // NaN reads as left
    if (p <= 0.0f)
    {
        left = 1.0f;
        right = std::fabs(p + 1.0f);
    }
    else
    {
        right = 1.0f;
        left = std::fabs(1.0f - p);
    }
}

void MEngine::deriveInstrumentValues()
{
    const InstrumentParams& p = instrument.params;
    const float gain = static_cast<float>(std::pow(10.0, p.volume / 20.0));
    masterGainTarget = gain < 1e-6f ? 0.0f : gain;
    panGains(p.pan, masterPanLeft, masterPanRight);
    lfo.configure(p.lfoType, p.lfoRate);
    if (p.filterType != kFilterNone)
        filter.configure(p.filterType, p.filterCutoff, sampleRate);
}

void MInstrumentEngineState::updateInstrument()
{
    engine->deriveInstrumentValues();
}

void MInstrumentEngineState::updateInstrumentFromAudio()
{
    engine->deriveInstrumentValues();
    engine->instrumentUpdatedFlag.store(true);
}

void MInstrumentEngineState::updateCoefficients(MSample& sample)
{
    static const GroupParams neutral = neutralGroup();
    const GroupParams& group = sample.group != nullptr ? sample.group->params : neutral;
    const CombinedSampleValues v = combineWithGroup(group, sample.params);
    const double rate = engine->sampleRate;
    SampleCoefficients& c = sample.coefficients;

    c.attackCoefficient = v.attackMs > 0.0f ? segmentCoefficient(v.attackMs, rate) : 1.0f;

    double decayMs = v.decayMs;
    if (v.sustainDb < 0.0f && decayMs == 0.0)
        decayMs = 1.0; // a lower sustain is still reached smoothly
    c.decayCoefficient = decayMs > 0.0 ? segmentCoefficient(decayMs, rate) : 0.0f;

    double releaseMs = v.releaseMs;
    if (!(releaseMs > 0.0) && sample.params.loopMode != kOneShot)
        releaseMs = 1.0; // only one-shot samples may stop without a fade
    c.releaseCoefficient = releaseMs > 0.0 ? segmentCoefficient(releaseMs, rate) : 0.0f;

    c.sustainGain = static_cast<float>(std::pow(10.0, v.sustainDb / 20.0));
    c.gain = v.silent ? 0.0f : static_cast<float>(std::pow(10.0, v.gainDb / 20.0));
    panGains(v.pan, c.leftGain, c.rightGain);
}
