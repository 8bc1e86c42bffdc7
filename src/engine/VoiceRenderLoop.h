#pragma once

#include "engine/FourFrameKernel.h"
#include "engine/MVoice.h"
#include "engine/MonoFrameKernel.h"
#include "model/MGroup.h"
#include "model/MSample.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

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

// The steps after frames first to end - 1 into steps[0] onwards, as the
// general loop takes them: every frame's with vibrato, otherwise a new one
// only where the bend moves. True when every step is positive.
inline bool fillSteps(double* steps, int first, int end, double current, double baseStep, float glide,
                      const FrameContext& context)
{
    if (context.lfoDepthPositive)
        for (int j = first; j < end; ++j)
            steps[j - first] = modulatedStep(baseStep, context.bend[j], glide, context.pitchModulation[j]);
    else
        for (int j = first; j < end; ++j)
        {
            if (context.bendMoving[j] != 0)
                current = modulatedStep(baseStep, context.bend[j], glide, context.pitchModulation[j]);
            steps[j - first] = current;
        }
    bool positive = true;
    for (int j = 0; j < end - first; ++j)
        positive = positive && steps[j] > 0.0;
    return positive;
}

// The envelope levels of the next frames into levels[0] onwards, as the
// general loop steps them, leaving level and attacking as they stand after
// the last. Stops before a frame whose release reaches zero; returns the
// frames filled. attackFrames: the attack still runs after frame k exactly
// when k < attackFrames (an attack, once over, does not come back).
inline int fillLevels(float* levels, int frames, float& level, bool& attacking, int& attackFrames, bool releasing,
                      const EnvelopeRates& rates)
{
    float current = level;
    bool stillAttacking = attacking;
    attackFrames = 0;
    int k = 0;
    for (; k < frames; ++k)
    {
        float next = current;
        bool nextAttacking = stillAttacking;
        if (!envelopeStep(next, nextAttacking, releasing, rates))
            break;
        levels[k] = current = next;
        stillAttacking = nextAttacking;
        attackFrames += stillAttacking ? 1 : 0;
    }
    level = current;
    attacking = stillAttacking;
    return k;
}

// Tests compare the settled-note loops with the general loop by turning them
// off; not for use while another thread renders.
bool settledLoopsAllowed();
void allowSettledLoops(bool allow);

#if defined(__SSE2__)
// Readers that give a frame in a register (MemoryFrameReader); the others
// take the scalar read.
template <typename Reader, int Quality>
concept VectorReader = requires(const Reader& r)
{
    r.template readVector<Quality>(0.0);
};

// Four frames of a settled note at once: AVX2 for stereo (where the
// processor has it), SSE2 for mono.
inline bool fourFramesAvailable(int channels)
{
    if (channels == 1)
        return true;
#if defined(__x86_64__) && defined(__GNUC__)
    return four_frames::available();
#else
    return false;
#endif
}

template <int Quality, bool Moving, bool Fading, typename T>
int renderFourFrames(const FrameWindow<T, 2>& window, SettledVoice& v, int j, int frames, float* outLeft,
                     float* outRight)
{
#if defined(__x86_64__) && defined(__GNUC__)
    return four_frames::render<Quality, Moving, Fading>(window, v, j, frames, outLeft, outRight);
#else
    return j;
#endif
}

template <int Quality, bool Moving, bool Fading, typename T>
int renderFourFrames(const FrameWindow<T, 1>& window, SettledVoice& v, int j, int frames, float* outLeft,
                     float* outRight)
{
    return mono_frames::render<Quality, Moving, Fading>(window, v, j, frames, outLeft, outRight);
}
#endif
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
    const PlayBounds bounds = PlayBounds::of(s.params);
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

    // Moves the play position by one step, wrapping it back into the loop;
    // true when it has reached the sample's end.
    const auto advance = [&]
    {
        int64_t wraps = 0;
        pos = bounds.follow(pos, currentStep, wraps);
        if (wraps > 0)
            reader.loopWrapped(wraps);
        return pos >= bounds.stopAt;
    };
    // The frame that reached the sample's end: the stop may start the note
    // waiting for this voice, and the frame is mixed only if it then plays.
    const auto endAt = [&](int j, float left, float right)
    {
        storeState();
        stop();
        if (playing)
            mixFrame(context, j, left, right);
        return j + 1;
    };

#if defined(__SSE2__)
    // A note with its gains at their targets, not gliding: the gains stay as
    // they are for the whole stretch, and the envelope level and the step
    // (which bend and vibrato may move) follow recurrences of their own, so
    // the levels and steps of a chunk of frames are computed first, each as
    // the general loop computes it, and the frames are then read, scaled and
    // mixed several at a time. Every value is the one the general loop below
    // gives. A release that ends inside the stretch hands its last frame to
    // the general loop.
    int generalFrom = -1;
    if (settledLoopsAllowed() && gainLeft == static_cast<double>(targetLeft) &&
        gainRight == static_cast<double>(targetRight) && !gliding)
    {
        const __m128d gains = _mm_setr_pd(gainLeft, gainRight);
        // Envelope (lanes as v) and gains of one or two frames (lanes 0-1 and 2-3).
        const auto applyGains = [&](__m128 v, __m128 envelopeLanes)
        {
            v = _mm_mul_ps(v, envelopeLanes);
            const __m128 first = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(v), gains));
            const __m128 second = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), gains));
            return _mm_movelh_ps(first, second);
        };
        constexpr int kChannels = decltype(reader.window())::channels;
        const auto readOne = [&]
        {
            if constexpr (VectorReader<Reader, Quality>)
                return reader.template readVector<Quality>(pos);
            else
            {
                float left, right;
                reader.template read<Quality>(pos, left, right);
                return _mm_setr_ps(left, right, 0.0f, 0.0f);
            }
        };

        const auto settledRun = [&](auto moving, auto fading)
        {
            constexpr bool Moving = decltype(moving)::value;
            constexpr bool Fading = decltype(fading)::value;
            // Locals of the run, so that they stay in registers.
            const __m128 steadyGain = _mm_set1_ps(context.masterGain[0]);
            const __m128 steadyPan = _mm_setr_ps(context.masterPanLeft[0], context.masterPanRight[0],
                                                 context.masterPanLeft[0], context.masterPanRight[0]);
            // Several frames at a time while none wraps or ends: with positive
            // steps the last position is the largest, so one test covers them
            // all. The bound also keeps positions in int64.
            const double limit = std::min(bounds.limit(), 4.0e18);
            // The steps of a chunk of frames when bend or vibrato move them,
            // the levels when the envelope moves; otherwise the note's one
            // step and level for the whole stretch.
            constexpr int kChunk = Moving || Fading ? 256 : 1 << 30;
            double steps[Moving ? kChunk : 1]; // steps[j - chunkStart]: the step after frame j
            float levels[Fading ? kChunk : 1]; // levels[j - chunkStart]: the level of frame j
            int attackFrames = 0;              // frames of the chunk after which the attack still runs
            int chunkStart = frame;
            int chunkEnd = frame;
            const auto stepAfter = [&](int j)
            {
                if constexpr (Moving)
                    return steps[j - chunkStart];
                else
                    return currentStep;
            };
            const auto levelOf = [&](int j)
            {
                if constexpr (Fading)
                    return levels[j - chunkStart];
                else
                    return envelope;
            };

            // One frame: false when it reached the sample's end (the run is over).
            int result = -1;
            const auto oneFrame = [&](int j)
            {
                const __m128 v = applyGains(readOne(), _mm_set1_ps(levelOf(j)));
                const float left = _mm_cvtss_f32(v);
                const float right = _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
                currentStep = stepAfter(j);
                if (advance())
                {
                    if constexpr (Fading)
                    {
                        // The envelope as it stands after this frame.
                        envelope = levels[j - chunkStart];
                        attacking = j - chunkStart < attackFrames;
                    }
                    result = endAt(j, left, right);
                    return false;
                }
                // (left x master gain) x master pan, as in the general loop.
                outLeft[j] += left * context.masterGain[j] * context.masterPanLeft[j];
                outRight[j] += right * context.masterGain[j] * context.masterPanRight[j];
                return true;
            };

            for (; chunkStart < context.frames; chunkStart = chunkEnd)
            {
                chunkEnd = context.frames - chunkStart > kChunk ? chunkStart + kChunk : context.frames;
                if constexpr (Fading)
                {
                    // A release that ends stops the chunk before that frame.
                    const int filled =
                        fillLevels(levels, chunkEnd - chunkStart, envelope, attacking, attackFrames, inRelease, rates);
                    if (filled < chunkEnd - chunkStart)
                        generalFrom = chunkEnd = chunkStart + filled;
                }
                // Every step positive: a later position is then a larger one.
                bool positive = currentStep > 0.0;
                if constexpr (Moving)
                    positive = fillSteps(steps, chunkStart, chunkEnd, currentStep, baseStep, glide, context);

                int j = chunkStart;
                // The window changes only where a frame is read on its own (a
                // streaming voice moves to its next buffer or wraps there).
                auto window = reader.window();
                double p = pos;
                const bool fourAtATime = positive && context.masterSteady && fourFramesAvailable(kChannels);
                for (; positive && j + 1 < chunkEnd; j += 2)
                {
                    if (fourAtATime && j + 3 < chunkEnd)
                    {
                        SettledVoice settled { p,
                                               currentStep,
                                               steps,
                                               chunkStart,
                                               limit,
                                               envelope,
                                               levels,
                                               gainLeft,
                                               gainRight,
                                               context.masterGain[0],
                                               context.masterPanLeft[0],
                                               context.masterPanRight[0] };
                        const int reached =
                            renderFourFrames<Quality, Moving, Fading>(window, settled, j, chunkEnd, outLeft, outRight);
                        if (reached != j)
                        {
                            p = settled.position;
                            j = reached - 2; // the loop's step brings it back to reached
                            continue;
                        }
                    }
                    if constexpr (kChannels == 2)
                    {
                        const double second = p + stepAfter(j);
                        const double third = second + stepAfter(j + 1);
                        if (p >= static_cast<double>(window.first) && third < limit)
                        {
                            const auto i0 = static_cast<int64_t>(p);
                            const auto i1 = static_cast<int64_t>(second);
                            const auto w0 = static_cast<double>(i0);
                            const auto w1 = static_cast<double>(i1);
                            if (i1 <= window.last && p != w0 && second != w1)
                            {
                                const float level0 = levelOf(j), level1 = levelOf(j + 1);
                                __m128 v = applyGains(interpolateTwo<Quality>(window, i0, static_cast<float>(p - w0),
                                                                              i1, static_cast<float>(second - w1)),
                                                      _mm_setr_ps(level0, level0, level1, level1));
                                if (context.masterSteady)
                                    v = _mm_mul_ps(_mm_mul_ps(v, steadyGain), steadyPan);
                                else
                                    v = _mm_mul_ps(
                                        _mm_mul_ps(v,
                                                   _mm_setr_ps(context.masterGain[j], context.masterGain[j],
                                                               context.masterGain[j + 1], context.masterGain[j + 1])),
                                        _mm_setr_ps(context.masterPanLeft[j], context.masterPanRight[j],
                                                    context.masterPanLeft[j + 1], context.masterPanRight[j + 1]));
                                const __m128 lefts = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 0, 2, 0));
                                const __m128 rights = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 3, 1));
                                auto* l = reinterpret_cast<__m64*>(outLeft + j);
                                auto* r = reinterpret_cast<__m64*>(outRight + j);
                                _mm_storel_pi(l, _mm_add_ps(_mm_loadl_pi(_mm_setzero_ps(), l), lefts));
                                _mm_storel_pi(r, _mm_add_ps(_mm_loadl_pi(_mm_setzero_ps(), r), rights));
                                p = third;
                                continue;
                            }
                        }
                    }
                    // Near the data's edges, on a whole frame, at a wrap or at
                    // the end: this frame on its own.
                    pos = p;
                    if (!oneFrame(j))
                        return result;
                    p = pos;
                    window = reader.window();
                    --j;
                }
                pos = p;
                for (; j < chunkEnd; ++j)
                    if (!oneFrame(j))
                        return result;
                if constexpr (Moving)
                    if (chunkEnd > chunkStart)
                        currentStep = steps[chunkEnd - 1 - chunkStart];
                if (generalFrom >= 0)
                    return -1; // the general loop goes on from there
            }
            storeState();
            return context.frames;
        };
        const bool fading = !envelopeSettled(envelope, attacking, inRelease, rates);
        const auto runWithSteps = [&](auto moving)
        { return fading ? settledRun(moving, std::true_type {}) : settledRun(moving, std::false_type {}); };
        const int done =
            stepEveryFrame || !context.bendSteady ? runWithSteps(std::true_type {}) : runWithSteps(std::false_type {});
        if (generalFrom < 0)
            return done;
        frame = generalFrom;
    }
#endif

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
            currentStep = modulatedStep(baseStep, context.bend[j], glide, context.pitchModulation[j]);
        }
        else if (stepEveryFrame || context.bendMoving[j] != 0)
        {
            currentStep = modulatedStep(baseStep, context.bend[j], glide, context.pitchModulation[j]);
        }

        if (advance())
            return endAt(j, left, right);

        outLeft[j] += left * context.masterGain[j] * context.masterPanLeft[j];
        outRight[j] += right * context.masterGain[j] * context.masterPanRight[j];
    }
    storeState();
    return context.frames;
}
