#include "engine/MVoice.h"

#include "engine/ConversionTables.h"
#include "engine/MEngine.h"
#include "engine/MInstrumentEngineState.h"
#include "engine/MemoryFrameReader.h"
#include "engine/VelocityCurves.h"
#include "engine/VoiceBlock.h"
#include "files/MSoundFile.h"
#include "model/MInstrument.h"
#include "model/SharedWords.h"

#include <cmath>
#include <cstdlib>

using namespace voice_detail;

MVoice::MVoice(MInstrument& owner) : instrument(owner) {}

MVoice::~MVoice() = default;

bool MVoice::start(MSample* newSample, uint8_t key, uint8_t velocity, uint8_t newTag)
{
    if (stealPending)
    {
        // Wait for the stolen note to fade; stop starts this one.
        pendingSample = newSample;
        pendingKey = key;
        pendingVelocity = velocity;
        pendingTag = newTag;
        return false;
    }

    const InstrumentParams& p = instrument.params;
    MEngine& engine = *engineState(instrument).engine;
    const bool wasPlaying = playing;
    if (!wasPlaying)
    {
        interpolation = loadShared(p.resampleQuality);
        diskStreaming = p.activeDiskStreaming != 0;
        // The sample's own flag says how its buffer is held.
        sixteenBit = newSample->sixteenBit;
        bufferSize = p.activeBufferSize;
        monoSource = newSample->mono;

        playingSample = newSample;
        position = static_cast<double>(newSample->params.sampleStart);
        wrappedLoop = false;
        level = 0.0f;
        releasing = false;
        fastRelease = false;
        inAttack = true;
        currentKey = startKey = key;
        glideCurrent = 1.0f;

        const float curve = velocityCurveValue(loadShared(p.velocityCurve), velocity);
        // The width is the size of the sum of both ends: with the defaults
        // -48 and 0 the gain runs from -48 dB to 0 dB.
        const int32_t low = loadShared(p.ampRangeLow);
        const float decibels =
            static_cast<float>(low) + curve * static_cast<float>(std::abs(loadShared(p.ampRangeHigh) + low));
        const SampleParams& sp = newSample->params;
        velocityGain = loadShared(sp.staticVelocity) != 0 ? 1.0f : decibelsToGain(decibels);

        const SampleCoefficients& co = newSample->coefficients;
        currentLeftGain = co.leftGain * co.gain * velocityGain;
        currentRightGain = co.rightGain * co.gain * velocityGain;

        const int sourceRate = newSample->source != nullptr ? newSample->source->sampleRate() : 0;
        const double rateRatio = sourceRate > 0 ? sourceRate / static_cast<double>(engine.sampleRate) : 1.0;
        const float semitones =
            loadShared(sp.fineTune) / 100.0f +
            (loadShared(sp.staticPitch) != 0 ? 0.0f : static_cast<float>(key - loadShared(sp.rootKey)));
        baseStep = rateRatio * semitonesToRatio(semitones);
    }

    const int32_t voiceMode = loadShared(p.voiceMode);
    glideTime = voiceMode != kPolyphony ? loadShared(p.glideTime) : 0.0f;
    if (wasPlaying)
    {
        glideTarget = semitonesToRatio(static_cast<float>(key - startKey));
        currentKey = key;
    }
    else
    {
        glideCurrent = semitonesToRatio(static_cast<float>(engine.lastNote - key));
        glideTarget = 1.0f;
    }
    if (glideTime > 0.0f)
        glideStep = (glideTarget - glideCurrent) / (glideTime * engine.sampleRate / 1000.0f);
    else
        glideCurrent = glideTarget;
    if (voiceMode == kPolyphony)
        glideCurrent = glideTarget = 1.0f;

    recomputeStep(engine.bendCurrent, engine.currentPitchModulation());
    tag = newTag;
    playing = true;
    heldBySustain = false;
    return true;
}

void MVoice::release()
{
    if (playing)
        releasing = true;
}

// The voice keeps playing after this; only the flags that choose the faster fade are set.
void MVoice::kill()
{
    if (playing)
    {
        fastRelease = true;
        releasing = true;
    }
}

// Both playing and stealPending must be cleared before start() is called: otherwise it would park
// the note again or treat it as a legato change.
void MVoice::stop()
{
    playing = false;
    fastRelease = false;
    if (!stealPending)
        return;
    stealPending = false;
    if (pendingSample != nullptr)
    {
        MSample* next = pendingSample;
        pendingSample = nullptr;
        start(next, pendingKey, pendingVelocity, pendingTag);
    }
}

void MVoice::steal()
{
    if (stealPending)
    {
        stop(); // the note already waiting starts at once
        return;
    }
    stealPending = true;
    release();
}

// The release begun by steal() carries on; the voice simply becomes free at its end.
void MVoice::cancelPending()
{
    stealPending = false;
    pendingSample = nullptr;
}

bool MVoice::isPendingFor(uint8_t key, uint8_t channelTagToMatch) const
{
    // A parked note with tag 0 matches every channel tag.
    return stealPending && pendingKey == key && (pendingTag == channelTagToMatch || pendingTag == 0);
}

namespace
{
template <typename T> const std::vector<T>& dataOf(const MSample& s)
{
    if constexpr (std::is_same_v<T, int16_t>)
        return s.data16;
    else
        return s.dataFloat;
}

// The reader of a sample's memory data, which follows the sample's loop
// when the note loops (wrapped: the voice's word for its first wrap); none
// when the sample holds no frames.
template <typename T, int Channels>
std::optional<MemoryFrameReader<T, Channels>> memoryReaderOf(const MSample& s, const bool* wrapped)
{
    const std::vector<T>& data = dataOf<T>(s);
    // 2000 stereo values give a last frame of 999; an empty buffer gives -1 and so no reader. The
    // reader borrows the sample's memory and must not outlive it.
    MemoryFrameReader<T, Channels> reader { data.data(), static_cast<int64_t>(data.size() / Channels) - 1 };
    if (reader.lastFrame < 0)
        return std::nullopt;
    const SampleParams& p = s.params;
    // A loop reaching beyond the frames held in memory is not handed to the reader, which could
    // otherwise be sent past the buffer.
    if (p.loopMode == kLoopUntilEnd && p.loopStart <= p.loopEnd && p.loopEnd <= static_cast<uint64_t>(reader.lastFrame))
    {
        reader.loopFirst = static_cast<int64_t>(p.loopStart);
        reader.loopLast = static_cast<int64_t>(p.loopEnd);
    }
    // Passed as a pointer, so a wrap during rendering is visible to a reader made before it.
    reader.wrapped = wrapped;
    return reader;
}
} // namespace

void MVoice::readInterpolated(double at, float& left, float& right)
{
    readAt(at, left, right, [this]<typename T, int Channels>()
           { return memoryReaderOf<T, Channels>(*playingSample, &wrappedLoop); });
}

void MVoice::renderFrames(const FrameContext& context) VORLA_NONBLOCKING
{
    renderVoice(context, [this]<typename T, int Channels>()
                { return memoryReaderOf<T, Channels>(*playingSample, &wrappedLoop); });
}

void MVoice::mixFrame(const FrameContext& context, int frame, float left, float right)
{
    // A sample without a group goes to output 0. The frame is added, since other voices share the
    // same buffers.
    const int base = context.pairBase(playingSample->group != nullptr ? playingSample->group->params.outputChannel : 0);
    context.out[base][frame] += left * context.masterGain[frame] * context.masterPanLeft[frame];
    context.out[base + 1][frame] += right * context.masterGain[frame] * context.masterPanRight[frame];
}

void MVoice::skipStartedFrame(const FrameContext& context, int frame)
{
    using namespace voice_detail;
    const SampleCoefficients& co = playingSample->coefficients;
    currentLeftGain = smoothGain(currentLeftGain, co.gain * co.leftGain * velocityGain);
    currentRightGain = smoothGain(currentRightGain, co.gain * co.rightGain * velocityGain);
    if (glideTime > 0.0f)
    {
        glideCurrent = glideToward(glideCurrent, glideTarget, glideStep);
        recomputeStep(context.bend[frame], context.pitchModulation[frame]);
    }
    else if (context.lfoDepthPositive || context.bendMoving[frame] != 0)
    {
        // With bend and LFO at rest the stored step is still valid.
        recomputeStep(context.bend[frame], context.pitchModulation[frame]);
    }
    const PlayBounds bounds = PlayBounds::of(playingSample->params);
    int64_t wraps = 0;
    // The position moves by the step just updated, so this must follow the glide and bend
    // handling.
    position = bounds.follow(position, step, wraps);
    if (wraps > 0)
        loopWrapped(wraps);
    if (position >= bounds.stopAt)
        stop();
}
