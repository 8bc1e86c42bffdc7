#include "engine/MEngine.h"
#include "engine/MInstrumentEngineState.h"
#include "model/MInstrument.h"

// The play operations of the instrument: the entry points of the editor, the
// tool, the plug-in and the disk thread into its engine.

bool MInstrument::pushEvent(uint8_t type, uint8_t channel, uint8_t data1, uint8_t data2)
{
    return engineState(*this).engine->pushEvent(type, channel, data1, data2);
}

bool MInstrument::pushEventAt(uint8_t type, uint8_t channel, uint8_t data1, uint8_t data2, uint32_t frameOffset)
{
    return engineState(*this).engine->pushEventAt(type, channel, data1, data2, frameOffset);
}

void MInstrument::render(float* const* out, int channels, int frames) VORLA_NONBLOCKING
{
    engineState(*this).engine->render(out, channels, frames);
}

void MInstrument::setSampleRate(float rate)
{
    MEngine& engine = *engineState(*this).engine;
    // A device that reports no usable rate keeps the previous one.
    if (rate > 0.0f)
        engine.sampleRate = rate;
    engine.lfo.sampleRate = rate > 0.0f ? rate : 44100.0f;
    for (auto& group : groups)
        updateGroupCoefficients(*group);
}

float MInstrument::sampleRate() const
{
    return engineState(*this).engine->sampleRate;
}

bool MInstrument::serviceDiskRequests()
{
    return engineState(*this).serviceDiskRequests();
}

bool MInstrument::takeActiveGroupsChangedFlag()
{
    return engineState(*this).engine->activeGroupsChangedFlag.exchange(false);
}

bool MInstrument::takeInstrumentUpdatedFlag()
{
    return engineState(*this).engine->instrumentUpdatedFlag.exchange(false);
}
