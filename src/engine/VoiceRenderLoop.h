#pragma once

#include "engine/MVoice.h"
#include "model/MGroup.h"
#include "model/MSample.h"

#include <cmath>

// The per-voice inner loop, specialised for a frame reader and an
// interpolator. It follows the frame-by-frame rules exactly (read,
// envelope, gain smoothing, pitch, position) and keeps the voice's state in
// locals between frames. It returns at the first frame that stops the voice,
// after finishing that frame, so that a note started by the stop is rendered
// with its own sample from the next frame on.

namespace voice_detail
{
// Moves a smoothed gain toward its target by 0.01; takes it once closer.
inline double smoothGain(double current, float target)
{
    const double difference = target - current;
    if (std::fabs(difference) < 0.01)
        return target;
    return current + (difference > 0.0 ? 0.01 : -0.01);
}

constexpr float kAttackTarget = 1.5873016f; // 1 / 0.63: the attack lasts about its time
constexpr float kReleaseFloor = 0.5873016f; // the release aims at -0.5873016
constexpr float kFastRelease = 0.02242f;    // about 44 frames from full level

struct EnvelopeRates
{
    float attack, decay, release, sustain;
    float releaseRate; // the release coefficient, or the fast rate for a kill or a steal
};

inline EnvelopeRates envelopeRates(const SampleCoefficients& co, bool fast)
{
    return { co.attackCoefficient, co.decayCoefficient, co.releaseCoefficient, co.sustainGain,
             fast ? kFastRelease : co.releaseCoefficient };
}

// One envelope step; false when the release has reached zero.
inline bool envelopeStep(float& level, bool& attacking, bool releasing, const EnvelopeRates& r)
{
    if (releasing)
    {
        if (r.release == 0.0f)
            level = 0.0f;
        level = level - (level + kReleaseFloor) * r.releaseRate;
        return level > 0.0f;
    }
    if (attacking)
    {
        level = level + (kAttackTarget - level) * r.attack;
        if (level > 1.0f)
        {
            level = 1.0f;
            attacking = false;
        }
    }
    else if (r.decay != 0.0f)
    {
        level = level + (r.sustain - level) * r.decay;
    }
    return true;
}
} // namespace voice_detail

template <typename Reader, int Quality>
int MVoice::renderRun(const Reader& reader, const FrameContext& context, int frame)
{
    using namespace voice_detail;
    const MSample& s = *playingSample;
    const SampleCoefficients& co = s.coefficients;
    const EnvelopeRates rates = envelopeRates(co, fastRelease || stealPending);
    const float targetLeft = co.gain * co.leftGain * velocityGain;
    const float targetRight = co.gain * co.rightGain * velocityGain;
    const bool loopUntilEnd = s.params.loopMode == 2;
    const auto loopStart = static_cast<double>(s.params.loopStart);
    const auto loopEnd = static_cast<double>(s.params.loopEnd);
    const auto sampleEnd = static_cast<double>(s.params.sampleEnd);
    const bool gliding = glideTime > 0.0f;
    const bool stepEveryFrame = context.lfoDepthPositive;
    const int base = context.pairBase(s.group != nullptr ? s.group->params.outputChannel : 0);
    float* outLeft = context.out[base];
    float* outRight = context.out[base + 1];

    double pos = position;
    double currentStep = step;
    double gainLeft = currentLeftGain;
    double gainRight = currentRightGain;
    float envelope = level;
    float glide = glideCurrent;
    bool attacking = inAttack;
    const bool inRelease = releasing;

    const auto storeState = [&]
    {
        position = pos;
        step = currentStep;
        currentLeftGain = gainLeft;
        currentRightGain = gainRight;
        level = envelope;
        glideCurrent = glide;
        inAttack = attacking;
    };

    for (int j = frame; j < context.frames; ++j)
    {
        float left, right;
        reader.template read<Quality>(pos, left, right);

        if (!envelopeStep(envelope, attacking, inRelease, rates))
        {
            storeState();
            return finishStoppedFrame(context, j, left, right);
        }
        left *= envelope;
        right *= envelope;

        gainLeft = smoothGain(gainLeft, targetLeft);
        gainRight = smoothGain(gainRight, targetRight);
        left = static_cast<float>(left * gainLeft);
        right = static_cast<float>(right * gainRight);

        if (gliding)
        {
            if (std::fabs(glideStep) > std::fabs(glideTarget - glide))
                glide = glideTarget;
            else
                glide += glideStep;
            currentStep = baseStep * context.bend[j] * glide * context.pitchModulation[j];
        }
        else if (stepEveryFrame || context.bendMoving[j] != 0)
        {
            currentStep = baseStep * context.bend[j] * glide * context.pitchModulation[j];
        }

        if (loopUntilEnd)
        {
            const double over = pos + currentStep - loopEnd;
            if (over >= 0.0)
            {
                pos = loopStart + over - currentStep;
                reader.loopWrapped();
            }
        }
        pos += currentStep;
        if (pos >= sampleEnd)
        {
            storeState();
            stop();
            if (playing)
                mixFrame(context, j, left, right);
            return j + 1;
        }

        outLeft[j] += left * context.masterGain[j] * context.masterPanLeft[j];
        outRight[j] += right * context.masterGain[j] * context.masterPanRight[j];
    }
    storeState();
    return context.frames;
}
