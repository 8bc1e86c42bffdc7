#include "engine/MVoice.h"

#include "engine/ConversionTables.h"
#include "engine/MEngine.h"
#include "engine/MSoundFile.h"
#include "engine/MemoryFrameReader.h"
#include "engine/SharedWords.h"
#include "engine/VelocityCurves.h"
#include "engine/VoiceRenderLoop.h"
#include "model/MInstrument.h"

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
    MEngine& engine = *instrument.engine;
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

void MVoice::kill()
{
    if (playing)
    {
        fastRelease = true;
        releasing = true;
    }
}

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

void MVoice::cancelPending()
{
    stealPending = false;
    pendingSample = nullptr;
}

bool MVoice::isPendingFor(uint8_t key, uint8_t channelTagToMatch) const
{
    return stealPending && pendingKey == key && (pendingTag == channelTagToMatch || pendingTag == 0);
}

void MVoice::advanceEnvelope()
{
    if (playingSample == nullptr)
        return;
    const EnvelopeRates rates = envelopeRates(playingSample->coefficients, fastRelease || stealPending);
    if (!envelopeStep(level, inAttack, releasing, rates))
        stop();
}

namespace
{
template <typename T> int64_t lastFrameOf(const std::vector<T>& data, bool mono)
{
    return static_cast<int64_t>(data.size() / (mono ? 1u : 2u)) - 1;
}

// A reader of the sample's memory data that follows the sample's loop when
// the note loops; wrapped is the voice's word for its first wrap.
template <typename T, int Channels>
MemoryFrameReader<T, Channels> readerOf(const MSample& s, const std::vector<T>& data, bool* wrapped)
{
    MemoryFrameReader<T, Channels> reader { data.data(), lastFrameOf(data, Channels == 1) };
    const SampleParams& p = s.params;
    if (p.loopMode == kLoopUntilEnd && p.loopStart <= p.loopEnd &&
        p.loopEnd <= static_cast<uint64_t>(std::max<int64_t>(reader.lastFrame, 0)))
    {
        reader.loopFirst = static_cast<int64_t>(p.loopStart);
        reader.loopLast = static_cast<int64_t>(p.loopEnd);
    }
    reader.wrapped = wrapped;
    return reader;
}

// Calls use with the reader for the sample's precision and channels.
template <typename Use> auto withReader(const MSample& s, bool* wrapped, Use&& use)
{
    if (s.sixteenBit)
    {
        if (s.mono)
            return use(readerOf<int16_t, 1>(s, s.data16, wrapped));
        return use(readerOf<int16_t, 2>(s, s.data16, wrapped));
    }
    if (s.mono)
        return use(readerOf<float, 1>(s, s.dataFloat, wrapped));
    return use(readerOf<float, 2>(s, s.dataFloat, wrapped));
}

bool hasFrames(const MSample& s)
{
    return s.sixteenBit ? lastFrameOf(s.data16, s.mono) >= 0 : lastFrameOf(s.dataFloat, s.mono) >= 0;
}
} // namespace

void MVoice::readInterpolated(double at, float& left, float& right)
{
    left = right = 0.0f;
    if (playingSample == nullptr || !hasFrames(*playingSample))
        return;
    withReader(*playingSample, &wrappedLoop,
               [&](const auto& reader)
               {
                   switch (interpolation)
                   {
                   case 0:
                       reader.template read<0>(at, left, right);
                       break;
                   case 1:
                       reader.template read<1>(at, left, right);
                       break;
                   default:
                       reader.template read<2>(at, left, right);
                       break;
                   }
               });
}

void MVoice::readFrame(int64_t index, float& left, float& right, bool)
{
    left = right = 0.0f;
    if (playingSample == nullptr || !hasFrames(*playingSample) || index < 0)
        return;
    withReader(*playingSample, &wrappedLoop, [&](const auto& reader) { reader.frame(index, left, right); });
}

int MVoice::renderMemoryRun(const FrameContext& context, int frame)
{
    const MSample& s = *playingSample;
    if (!hasFrames(s))
    {
        stop(); // nothing to read: the voice ends here
        return frame;
    }
    return withReader(s, &wrappedLoop, [&](const auto& reader) { return runReader(reader, context, frame); });
}

void MVoice::renderFrames(const FrameContext& context) VORLA_NONBLOCKING
{
    int frame = 0;
    while (frame < context.frames && playing)
        frame = renderMemoryRun(context, frame);
}

void MVoice::mixFrame(const FrameContext& context, int frame, float left, float right)
{
    const int base = context.pairBase(playingSample->group != nullptr ? playingSample->group->params.outputChannel : 0);
    context.out[base][frame] += left * context.masterGain[frame] * context.masterPanLeft[frame];
    context.out[base + 1][frame] += right * context.masterGain[frame] * context.masterPanRight[frame];
}

int MVoice::finishStoppedFrame(const FrameContext& context, int frame, float left, float right)
{
    stop(); // may start the note waiting for this voice, with its own sample
    const MSample& s = *playingSample;
    const SampleCoefficients& co = s.coefficients;

    left *= level;
    right *= level;
    currentLeftGain = smoothGain(currentLeftGain, co.gain * co.leftGain * velocityGain);
    currentRightGain = smoothGain(currentRightGain, co.gain * co.rightGain * velocityGain);
    left = static_cast<float>(left * currentLeftGain);
    right = static_cast<float>(right * currentRightGain);

    if (glideTime > 0.0f)
    {
        if (std::fabs(glideStep) > std::fabs(glideTarget - glideCurrent))
            glideCurrent = glideTarget;
        else
            glideCurrent += glideStep;
        recomputeStep(context.bend[frame], context.pitchModulation[frame]);
    }
    else if (context.lfoDepthPositive || context.bendMoving[frame] != 0)
    {
        recomputeStep(context.bend[frame], context.pitchModulation[frame]);
    }

    const PlayBounds bounds = PlayBounds::of(s.params);
    int64_t wraps = 0;
    position = bounds.follow(position, step, wraps);
    if (wraps > 0)
        loopWrapped(wraps);
    if (position >= bounds.stopAt)
        stop();

    if (playing)
        mixFrame(context, frame, left, right);
    return frame + 1;
}

bool MVoice::renderFrame(float& left, float& right)
{
    left = right = 0.0f;
    if (!playing)
        return false;
    const MEngine& engine = *instrument.engine;
    const float bend = engine.bendCurrent;
    const uint8_t moving = engine.bendMoving ? 1 : 0;
    const float pitch = engine.currentPitchModulation();
    const float unity = 1.0f;
    float outLeft = 0.0f, outRight = 0.0f;
    float* outputs[2] = { &outLeft, &outRight };

    FrameContext context;
    context.frames = 1;
    context.bend = &bend;
    context.bendMoving = &moving;
    context.pitchModulation = &pitch;
    context.masterGain = &unity;
    context.masterPanLeft = &unity;
    context.masterPanRight = &unity;
    context.lfoDepthPositive = instrument.params.lfoDepth > 0.0f;
    context.bendSteady = moving == 0;
    context.masterSteady = true;
    context.out = outputs;
    context.channels = 2;
    renderFrames(context);
    left = outLeft;
    right = outRight;
    return playing;
}

namespace
{
bool settledLoops = true;
} // namespace

bool voice_detail::settledLoopsAllowed()
{
    return settledLoops;
}

void voice_detail::allowSettledLoops(bool allow)
{
    settledLoops = allow;
}
