#pragma once

// Instruments built with the model API for the export tests, over real
// audio files in a folder (an export copies or names files): a key-switched
// one, a round-robin one and a looped one, each using group factors, gains,
// pans and tunings so that every conversion is exercised.
#include "model/MInstrument.h"
#include "model/ParameterChange.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace export_test
{
// A mono 16-bit tone of hz, frames long, with a loop in its sampler chunk.
inline std::vector<uint8_t> toneWav(double hz, size_t frames, double level = 12000.0)
{
    std::vector<int16_t> values(frames);
    for (size_t i = 0; i < frames; ++i)
        values[i] = static_cast<int16_t>(std::lround(level * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / 44100.0)));
    return WavBuilder().pcm16(1).data16(values).sampler(60, { { 100, static_cast<uint32_t>(frames - 101) } }).bytes();
}

// The audio files every built instrument plays: tone_a..tone_c, of
// different pitches (so a render tells them apart).
class AudioFolder : public TempFolder
{
public:
    AudioFolder()
    {
        write("audio/tone_a.wav", toneWav(441.0, 22050));
        write("audio/tone_b.wav", toneWav(551.25, 22050, 9000.0));
        write("audio/tone_c.wav", toneWav(661.5, 22050, 7000.0));
    }
};

// Adds the file as a sample of group, playing every velocity, with the
// fields set by edit, applied as an edit in the editor would.
inline MSample* addFileSample(MInstrument& instrument, MGroup& group, const std::string& stored,
                              const std::function<void(SampleParams&)>& edit)
{
    auto sample = std::make_unique<MSample>(&instrument, stored);
    if (!sample->loaded)
        return nullptr;
    MSample* raw = sample.get();
    instrument.addSample(&group, std::move(sample));
    raw->params.velocityLow = 0;
    raw->params.velocityHigh = 127;
    edit(raw->params);
    applyParameterEffects(instrument, *raw, ParameterEffect::region | ParameterEffect::coefficients | ParameterEffect::mapping);
    return raw;
}

inline MGroup& addGroup(MInstrument& instrument, const std::string& name, const std::function<void(GroupParams&)>& edit)
{
    MGroup* group = instrument.addGroup(name);
    edit(group->params);
    applyParameterEffects(instrument, *group, ParameterEffect::coefficients | ParameterEffect::mapping);
    return *group;
}

// Removes the empty group a new instrument starts with.
inline void dropDefaultGroup(MInstrument& instrument)
{
    instrument.removeGroup(instrument.groups.front().get());
}

// Two articulations on key switches 24 and 25 (the first selected), with
// group factors, gain and pan, a tuned sample and a choke cluster.
inline void buildKeySwitched(MInstrument& instrument, const TempFolder& audio)
{
    instrument.name = "Key Switched";
    MGroup& sustain = addGroup(instrument, "Sustain", [](GroupParams& g) {
        g.selectionMode = 2;
        g.selectKey = 24;
        g.attackFactor = 2.0f;
        g.releaseFactor = 0.5f;
        g.sustainFactor = 0.9f;
        g.gain = -3.0f;
        g.pan = 0.25f;
    });
    MGroup& staccato = addGroup(instrument, "Staccato", [](GroupParams& g) {
        g.selectionMode = 2;
        g.selectKey = 25;
        g.decayFactor = 1.5f;
    });
    addFileSample(instrument, sustain, audio.stored("audio/tone_a.wav"), [](SampleParams& p) {
        p.keyLow = 36, p.keyHigh = 59, p.rootKey = 48, p.attackTime = 5, p.decayTime = 200, p.sustainLevel = -6;
        p.releaseTime = 80, p.gain = 2, p.pan = -0.5f, p.fineTune = 30, p.loopMode = 2;
    });
    addFileSample(instrument, sustain, audio.stored("audio/tone_b.wav"), [](SampleParams& p) {
        p.keyLow = 60, p.keyHigh = 84, p.rootKey = 64, p.velocityLow = 1, p.velocityHigh = 90, p.releaseTime = 120;
        p.fineTune = -70, p.staticVelocity = 1, p.loopMode = 2;
    });
    addFileSample(instrument, staccato, audio.stored("audio/tone_c.wav"), [](SampleParams& p) {
        p.keyLow = 36, p.keyHigh = 84, p.rootKey = 60, p.decayTime = 60, p.sustainLevel = -20, p.releaseTime = 30;
        p.chokeCluster = 2;
    });
    dropDefaultGroup(instrument);
    instrument.activateGroup(&sustain);
}

// Three takes of one note range played in turn, beside a random pair.
inline void buildRoundRobin(MInstrument& instrument, const TempFolder& audio)
{
    instrument.name = "Round Robin";
    MGroup& takes = addGroup(instrument, "Takes", [](GroupParams& g) { g.overlapMode = 1; });
    const char* files[] = { "audio/tone_a.wav", "audio/tone_b.wav", "audio/tone_c.wav" };
    for (int take = 0; take < 3; ++take)
        addFileSample(instrument, takes, audio.stored(files[take]), [take](SampleParams& p) {
            p.keyLow = 48, p.keyHigh = 72, p.rootKey = 60, p.gain = -1.5f * static_cast<float>(take);
            p.releaseTime = 50, p.staticVelocity = 1;
        });
    MGroup& random = addGroup(instrument, "Random", [](GroupParams& g) { g.overlapMode = 3; });
    for (int take = 0; take < 2; ++take)
        addFileSample(instrument, random, audio.stored(files[take]), [](SampleParams& p) {
            p.keyLow = 80, p.keyHigh = 90, p.rootKey = 84, p.releaseTime = 40, p.staticVelocity = 1;
        });
    dropDefaultGroup(instrument);
}

// A looped sustain with trimmed start and end, a one-shot, a release
// trigger with its decay, and the instrument's low-pass filter.
inline void buildLooped(MInstrument& instrument, const TempFolder& audio)
{
    instrument.name = "Looped";
    instrument.params.filterType = 1;
    instrument.params.filterCutoff = 0.3f;
    instrument.params.volume = -4.0f;
    instrument.updateInstrument();
    MGroup& sustain = addGroup(instrument, "Sustain", [](GroupParams&) {});
    addFileSample(instrument, sustain, audio.stored("audio/tone_a.wav"), [](SampleParams& p) {
        p.keyLow = 40, p.keyHigh = 70, p.rootKey = 60, p.loopMode = 2, p.sampleStart = 300, p.sampleEnd = 20000;
        p.loopStart = 4400, p.loopEnd = 8799, p.releaseTime = 150, p.attackTime = 12;
    });
    addFileSample(instrument, sustain, audio.stored("audio/tone_b.wav"), [](SampleParams& p) {
        p.keyLow = 71, p.keyHigh = 90, p.rootKey = 76, p.loopMode = 1, p.sampleEnd = 11025, p.staticPitch = 1;
    });
    MGroup& release = addGroup(instrument, "Release", [](GroupParams& g) {
        g.releaseTrigger = 1;
        g.releaseTriggerDecay = 2000.0f;
        g.gain = -6.0f;
    });
    addFileSample(instrument, release, audio.stored("audio/tone_c.wav"), [](SampleParams& p) {
        p.keyLow = 40, p.keyHigh = 70, p.rootKey = 60, p.sampleEnd = 8000, p.releaseTime = 20;
    });
    dropDefaultGroup(instrument);
}
} // namespace export_test
