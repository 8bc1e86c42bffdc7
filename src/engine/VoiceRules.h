#pragma once

#include "model/MSample.h"
#include "model/ParameterBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The per-frame rules of a voice: the envelope step, the gain
// smoothing, the play step and where the play position goes. The block
// path (VoiceBlock.h) applies them to whole blocks; note starts use them too.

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

// True when envelopeStep would leave the level where it is on every frame
// from now on: past the attack, not releasing, and the decay either off or
// settled on the value its step maps to itself.
inline bool envelopeSettled(float level, bool attacking, bool releasing, const EnvelopeRates& r)
{
    if (releasing || attacking)
        return false;
    return r.decay == 0.0f || level + (r.sustain - level) * r.decay == level;
}

// Where a note's play position goes. A looping note plays frames loopStart to
// loopEnd, both ends included, so its position wraps once it reaches
// loopEnd + 1 and goes back by the loop's length; it never stops by its
// position (the loop may end on the sample's last frame). Any other note
// stops when its position reaches sampleEnd.
struct PlayBounds
{
    bool looping = false;
    double loopStart = 0.0;
    double wrapAt = 0.0;     // loopEnd + 1: the first position outside the loop
    double loopLength = 0.0; // frames in the loop
    double stopAt = 0.0;     // the note ends at this position

    static PlayBounds of(const SampleParams& p)
    {
        PlayBounds b;
        b.looping = p.loopMode == kLoopUntilEnd && p.loopStart <= p.loopEnd;
        b.loopStart = static_cast<double>(p.loopStart);
        b.wrapAt = static_cast<double>(p.loopEnd) + 1.0;
        b.loopLength = b.wrapAt - b.loopStart;
        const auto sampleEnd = static_cast<double>(p.sampleEnd);
        b.stopAt = b.looping ? std::max(sampleEnd, b.wrapAt) : sampleEnd;
        return b;
    }

    // Positions from here on wrap or end.
    double limit() const { return looping ? wrapAt : stopAt; }

    // The position one step after pos; wraps: the loop lengths it went back
    // (more than one when the step is longer than the loop).
    double follow(double pos, double step, int64_t& wraps) const
    {
        const double next = pos + step;
        wraps = 0;
        if (!looping || next < wrapAt)
            return next;
        double over = next - wrapAt;
        wraps = 1;
        if (over >= loopLength)
        {
            const double inside = std::fmod(over, loopLength);
            wraps += static_cast<int64_t>((over - inside) / loopLength + 0.5);
            over = inside;
        }
        // loopStart + over - step, then the step: the frame-by-frame rule's order.
        return loopStart + over - step + step;
    }
};

// The play step of a frame: the note's step at the bend, glide and pitch
// modulation of that frame.
inline double modulatedStep(double baseStep, float bend, float glide, float pitchModulation)
{
    return baseStep * bend * glide * pitchModulation;
}

// One glide step toward target.
inline float glideToward(float current, float target, float step)
{
    return std::fabs(step) > std::fabs(target - current) ? target : current + step;
}
} // namespace voice_detail
