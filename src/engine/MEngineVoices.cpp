#include "engine/MEngine.h"
#include "engine/MGroupEngineState.h"
#include "engine/MInstrumentEngineState.h"
#include "engine/MVoice.h"
#include "engine/VelocityCurves.h"
#include "model/MInstrument.h"
#include "model/ParameterBlocks.h"
#include "model/SharedWords.h"

// Choosing samples for a note, choke clusters, voice allocation and stealing,
// and the search for the voices a note-off releases.

namespace
{
bool inGroupRange(const GroupParams& g, int key, int velocity)
{
    return key >= g.keyLow && key <= g.keyHigh && velocity >= g.velocityLow && velocity <= g.velocityHigh;
}

// Only samples whose data is in memory can sound.
bool hasData(const MSample& sample)
{
    // The sample's format flag decides which of its two buffers counts.
    return sample.sixteenBit ? !sample.data16.empty() : !sample.dataFloat.empty();
}
} // namespace

void MEngine::triggerGroup(MGroup& group, const EngineEvent& event)
{
    const uint8_t key = event.data1;
    const uint8_t velocity = event.data2;
    // Only groups selected by channel tie their voices to one; tag 0 lets a note-off from any
    // channel end the voice.
    const auto tag =
        static_cast<uint8_t>(loadShared(group.params.selectionMode) == kSelectByChannel ? event.channel() + 1 : 0);

    const auto startVoice = [&](MSample* sample)
    {
        // Checked first, so a sample without data neither chokes other voices nor costs one.
        if (!hasData(*sample))
            return;
        // Must come before the start: afterwards the new voice would belong to the cluster and be
        // killed too.
        chokeVoices(sample->params.chokeCluster);
        MVoice* voice = allocateVoice();
        if (voice == nullptr)
            return;
        // allocateVoice compares these times when it has to steal.
        voice->setStartTime(clock());
        voice->start(sample, key, velocity, tag);
        lastNote = key;
    };

    const int32_t mode = loadShared(group.params.overlapMode);
    // Relies on the single-pick modes having consecutive values from kRoundRobin to kTotalRandom.
    if (mode >= kRoundRobin && mode <= kTotalRandom)
    {
        if (MSample* sample = pickSample(group, key, velocity))
            startVoice(sample);
    }
    else // "Stack Trigger", and any unknown mode read from a damaged file
    {
        // Runs until null, which is also what rewinds the stack cursor for the next note.
        while (MSample* sample = nextStackSample(group, key, velocity))
            startVoice(sample);
    }

    InstrumentParams& p = instrument.params;
    if (p.lfoSource == kLfoDepthByVelocity)
        storeShared(p.lfoDepth, velocityCurveValue(p.velocityCurve, velocity));
}

MSample* MEngine::nextStackSample(MGroup& group, int key, int velocity)
{
    MGroupEngineState& state = engineState(group);
    if (!inGroupRange(group.params, key, velocity))
    {
        state.stackIndex = 0;
        return nullptr;
    }
    const auto cell = state.cellTable.cell(key, velocity);
    if (state.stackIndex >= 0 && static_cast<size_t>(state.stackIndex) < cell.size())
        return cell[static_cast<size_t>(state.stackIndex++)];
    state.stackIndex = 0;
    return nullptr;
}

MSample* MEngine::pickSample(MGroup& group, int key, int velocity)
{
    if (!inGroupRange(group.params, key, velocity))
        return nullptr;
    MGroupEngineState& state = engineState(group);
    const auto cell = state.cellTable.cell(key, velocity);
    const int n = static_cast<int>(cell.size());
    if (n == 0)
        return nullptr;

    const int last = state.roundRobinIndex;
    int i = 0;
    switch (group.params.overlapMode)
    {
    case kRoundRobin: // one counter for every cell of the group
        i = ((last + 1) % n + n) % n;
        break;
    case kRandomRobin: // never the last one twice, unless it is the only one
        i = static_cast<int>(random() % static_cast<unsigned>(n));
        if (i == last)
            i = (i + 1) % n;
        break;
    default: // kTotalRandom
        i = static_cast<int>(random() % static_cast<unsigned>(n));
        break;
    }
    state.roundRobinIndex = i;
    return cell[static_cast<size_t>(i)];
}

void MEngine::chokeVoices(int32_t cluster)
{
    if (cluster == 0)
        return;
    for (auto& voice : engineState(instrument).voices)
        if (voice->isPlaying() && voice->sample() != nullptr && voice->sample()->params.chokeCluster == cluster)
            voice->kill();
}

MVoice* MEngine::allocateVoice()
{
    auto& voices = engineState(instrument).voices;
    if (voices.empty())
        return nullptr;
    const int32_t mode = instrument.params.voiceMode;
    if (mode == kMonophony) // everything sounding fades quickly
    {
        for (auto& voice : voices)
            if (voice->isPlaying())
                voice->kill();
    }
    else if (mode == kLegato) // the sounding voice takes the new note
    {
        for (auto& voice : voices)
            if (voice->isPlaying() && !voice->isReleasing())
                return voice.get();
    }
    for (auto& voice : voices)
        if (!voice->isPlaying())
            return voice.get();

    MVoice* oldest = voices.front().get();
    double oldestTime = 1e37;
    for (auto& voice : voices)
        if (voice->startTime() < oldestTime)
        {
            oldestTime = voice->startTime();
            oldest = voice.get();
        }
    oldest->steal();
    return oldest;
}

MVoice* MEngine::findVoiceToRelease(uint8_t key, uint8_t tag)
{
    for (auto& voice : engineState(instrument).voices)
    {
        if (voice->isPlaying() && !voice->isReleasing())
        {
            const MSample* sample = voice->sample();
            const uint8_t voiceTag = voice->channelTag();
            if (sample->params.loopMode == kOneShot || voice->note() != key || (voiceTag != 0 && voiceTag != tag) ||
                (sample->group != nullptr && sample->group->params.releaseTrigger != 0))
                continue;
            if (!sustainPedal)
                return voice.get();
            voice->setHeldBySustain(true);
        }
        else if (voice->isPendingFor(key, tag))
        {
            voice->cancelPending();
        }
    }
    return nullptr;
}
