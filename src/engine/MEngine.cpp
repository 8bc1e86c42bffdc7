#include "engine/MEngine.h"

#include "engine/ConversionTables.h"
#include "engine/FiniteOutput.h"
#include "engine/MDSVoice.h"
#include "engine/MDiskThread.h"
#include "engine/MInstrumentEngineState.h"
#include "engine/MVoice.h"
#include "model/MInstrument.h"
#include "model/SharedWords.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace
{
// Smoothed values move toward their target by 0.01 per frame and take it
// once they are closer than that.
inline void moveToward(float& current, float target)
{
    // Taking the target when close ends the movement exactly on it; fixed steps alone could hop
    // around it forever. Going from 1.0 to 1.5 takes about 50 frames.
    if (std::fabs(target - current) < 0.01f)
        current = target;
    else
        current += target > current ? 0.01f : -0.01f;
}

constexpr int kMaxChannels = 64;
} // namespace

MEngine::MEngine(MInstrument& owner) : instrument(owner), random(static_cast<unsigned>(std::time(nullptr)))
{
    prepareConversionTables();
    noteVelocity.fill(127);
}

double MEngine::systemClock()
{
    return juce::Time::getMillisecondCounterHiRes();
}

bool MEngine::pushEvent(uint8_t type, uint8_t channel, uint8_t data1, uint8_t data2)
{
    const double elapsed = clock() - blockStartTime.load(std::memory_order_relaxed);
    const double frames = std::trunc(elapsed * sampleRate / 1000.0);
    // Time since the block start becomes frames: 10 ms at 44100 Hz gives 441. Negative values
    // become 0 and huge ones the largest offset, because converting an out-of-range double to an
    // integer is undefined.
    const uint32_t offset = frames > 0.0 ? (frames < 4294967295.0 ? static_cast<uint32_t>(frames) : 0xFFFFFFFFu) : 0u;
    return pushEventAt(type, channel, data1, data2, offset);
}

bool MEngine::pushEventAt(uint8_t type, uint8_t channel, uint8_t data1, uint8_t data2, uint32_t frameOffset)
{
    EngineEvent event;
    event.status = static_cast<uint8_t>((type & 0xF0) | (channel & 0x0F));
    event.data1 = data1;
    event.data2 = data2;
    event.frameOffset = frameOffset;
    return inputQueue.push(event);
}

void MEngine::takeEvents()
{
    // Events pushed while this block renders are timed from here but taken by a later call, so in
    // steady rendering they sound about one block late with their spacing kept.
    blockStartTime.store(clock(), std::memory_order_relaxed);
    workCount = 0;
    workIndex = 0;
    EngineEvent event;
    // Room is tested before the pop, so an event that does not fit stays in the input queue for
    // the next block.
    while (workCount < workQueue.size() && inputQueue.pop(event))
        workQueue[workCount++] = event;
}

void MEngine::render(float* const* out, int channels, int frames) VORLA_NONBLOCKING
{
    const juce::ScopedNoDenormals noDenormals;
    if (out == nullptr || frames <= 0 || channels <= 0)
        return;
    for (int c = 0; c < channels; ++c)
        if (out[c] != nullptr)
            std::fill(out[c], out[c] + frames, 0.0f);
    // Fewer than two outputs is not supported: voices always mix into a pair.
    if (channels < 2 || out[0] == nullptr || out[1] == nullptr)
        return;
    // A structural edit owns the instrument: this block stays silent and the
    // events wait for the next one.
    if (!engineState(instrument).tryLockStructure())
        return;
    // Tested under the hand-over, so that once setBusy has returned no block
    // touches the instrument until the task clears the flag.
    if (instrument.busy.load())
    {
        engineState(instrument).unlockStructure();
        return;
    }

    takeEvents();
    int frame = 0;
    while (frame < frames)
    {
        const bool lastFrame = frame == frames - 1;
        while (workIndex < workCount && (workQueue[workIndex].frameOffset <= static_cast<uint32_t>(frame) || lastFrame))
            applyEvent(workQueue[workIndex++]);

        int end = frames;
        if (workIndex < workCount)
            end = static_cast<int>(
                std::min<uint32_t>(workQueue[workIndex].frameOffset, static_cast<uint32_t>(frames - 1)));
        end = std::min(end, frame + kChunk);
        renderStretch(out, channels, frame, end - frame);
        frame = end;
    }
    workCount = 0;
    workIndex = 0;
    engineState(instrument).unlockStructure();
}

bool MEngine::instrumentIsBusy() const
{
    return instrument.busy.load();
}

void MEngine::wakeDiskThread()
{
    MDiskThread::wake();
}

void MEngine::serviceStreams()
{
    for (MDSVoice* voice : engineState(instrument).streamingVoices)
        voice->serviceRequest();
    {
        // Taken so that a waiting render cannot miss the notification.
        const std::lock_guard<std::mutex> lock(diskWaitLock);
    }
    diskServed.notify_all();
}

float MEngine::currentPitchModulation() const
{
    // Uses the LFO value of the last frame rendered, so an event applied between two stretches
    // sees the pitch reached just before it.
    const InstrumentParams& p = instrument.params;
    return p.lfoDestination == kLfoToPitch ? semitonesToRatio(lfoOutput * p.lfoDepth) : 1.0f;
}

void MEngine::renderStretch(float* const* out, int channels, int first, int frames) VORLA_NONBLOCKING
{
    const InstrumentParams& p = instrument.params;
    const float depth = loadShared(p.lfoDepth);
    const int32_t destination = loadShared(p.lfoDestination);
    bool bendSteady = true;

    for (int i = 0; i < frames; ++i)
    {
        if (bendCurrent == bendTarget)
        {
            bendMoving = false;
        }
        else
        {
            bendMoving = true;
            moveToward(bendCurrent, bendTarget);
        }
        moveToward(masterGainCurrent, masterGainTarget);

        lfoOutput = lfo.next();
        if (destination == kLfoToExpression)
        {
            masterGainCurrent = std::fabs(lfoOutput * depth * 0.5f + 0.5f);
        }
        else if (destination == kLfoToPan)
        {
            // Only the master pan gains follow the LFO; the instrument's pan
            // keeps the value the user set (and a save stores).
            panGains(lfoOutput * depth, masterPanLeft, masterPanRight);
        }

        const auto k = static_cast<size_t>(i);
        frameBend[k] = bendCurrent;
        frameBendMoving[k] = bendMoving ? 1 : 0;
        bendSteady = bendSteady && !bendMoving;
        framePitch[k] = destination == kLfoToPitch ? semitonesToRatio(lfoOutput * depth) : 1.0f;
        frameMasterGain[k] = masterGainCurrent;
        frameMasterPanLeft[k] = masterPanLeft;
        frameMasterPanRight[k] = masterPanRight;
    }

    std::array<float*, kMaxChannels> shifted {};
    const int usable = std::min(channels, kMaxChannels);
    for (int c = 0; c < usable; ++c)
        shifted[static_cast<size_t>(c)] = out[c] != nullptr ? out[c] + first : nullptr;

    FrameContext context;
    context.frames = frames;
    context.bend = frameBend.data();
    context.bendMoving = frameBendMoving.data();
    context.pitchModulation = framePitch.data();
    context.masterGain = frameMasterGain.data();
    context.masterPanLeft = frameMasterPanLeft.data();
    context.masterPanRight = frameMasterPanRight.data();
    context.lfoDepthPositive = depth > 0.0f;
    context.bendSteady = bendSteady;
    context.masterSteady = true;
    for (int i = 1; i < frames && context.masterSteady; ++i)
        context.masterSteady = frameMasterGain[static_cast<size_t>(i)] == frameMasterGain[0] &&
                               frameMasterPanLeft[static_cast<size_t>(i)] == frameMasterPanLeft[0] &&
                               frameMasterPanRight[static_cast<size_t>(i)] == frameMasterPanRight[0];
    context.out = shifted.data();
    context.channels = usable;
    context.scratch = &voiceScratch;

    for (auto& voice : engineState(instrument).voices)
        if (voice->isPlaying())
            voice->renderFrames(context);

    postProcess(out, channels, first, frames);
}

void MEngine::postProcess(float* const* out, int channels, int first, int frames) VORLA_NONBLOCKING
{
    const InstrumentParams& p = instrument.params;
    const bool filtering = loadShared(p.filterType) != kFilterNone;
    const float reverbAmount = loadShared(p.reverbAmount);
    const bool limiting = loadShared(p.outputLimiting) != 0;

    float* left = out[0] + first;
    float* right = out[1] + first;
    if (filtering || reverbAmount > 0.0f)
    {
        for (int i = 0; i < frames; ++i)
        {
            if (filtering)
            {
                // Filtered in place, so the reverb receives the filtered signal.
                left[i] = filter.process(0, left[i]);
                right[i] = filter.process(1, right[i]);
            }
            if (reverbAmount > 0.0f)
            {
                float wetLeft, wetRight;
                reverb.process(left[i], right[i], wetLeft, wetRight);
                // The dry signal keeps its full level: dry 0.5 and wet 0.2 at amount 0.5 give 0.6.
                left[i] += wetLeft * reverbAmount;
                right[i] += wetRight * reverbAmount;
            }
        }
    }
    // Whatever went wrong upstream (a value that is not finite in a
    // coefficient or a parameter), the output holds numbers only: a sample
    // that is not finite becomes silence, and the filter and reverb, which
    // would keep it in their state for good, start again from silence.
    for (int c = 0; c < channels; ++c)
    {
        float* samples = out[c];
        // Has to come before the limiter, because std::clamp lets a NaN through unchanged.
        if (samples == nullptr || finite_output::allFinite(samples + first, frames))
            continue;
        finite_output::silenceNonFinite(samples + first, frames);
        // Only the first two channels pass through the filter and reverb, so a bad value in
        // another channel cannot have reached their state.
        if (c < 2)
        {
            filter.clearState();
            reverb.clear();
        }
    }
    if (!limiting)
        return;
    for (int c = 0; c + 1 < channels; c += 2)
    {
        for (int side = 0; side < 2; ++side)
        {
            float* samples = out[c + side];
            if (samples == nullptr)
                continue;
            samples += first;
            // A hard limit per sample: 1.3 becomes 1.0, while 0.4 is untouched.
            for (int i = 0; i < frames; ++i)
                samples[i] = std::clamp(samples[i], -1.0f, 1.0f);
        }
    }
}
