#pragma once

#include "engine/BlockKernels.h"
#include "engine/FrameContext.h"
#include "engine/MVoice.h"
#include "engine/VoiceRules.h"
#include "model/MGroup.h"
#include "model/MSample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

// The one render path of a voice, memory and streaming alike (the reader is
// the only difference), in stages over a block of frames:
//
//   1. steps: the play step after each frame (glide, bend, vibrato), or the
//      note's one step;
//   2. positions: where each frame reads, up to the first frame after which
//      the position wraps at the loop end or reaches the sample's end;
//   3. envelope: the level of each frame, up to a release that ends;
//   4. source: the interpolated frames, through the reader (block kernels
//      for the frames whose neighbours lie one after another, the reader's
//      own read for the others);
//   5. gains: level and smoothed gains applied;
//   6. mix: master gain and pan, added to the group's output pair.
//
// Each stage computes per frame what the frame-by-frame rules (VoiceRules.h)
// give, in their order of operations, so the output does not depend on how
// frames are grouped into blocks.

namespace voice_detail
{
// Calls use.template operator()<T, Channels>() for a sample's format: the
// one dispatch of precision and channels.
template <typename Use> decltype(auto) withSampleFormat(bool sixteenBit, bool mono, Use&& use)
{
    if (sixteenBit)
    {
        if (mono)
            return use.template operator()<int16_t, 1>();
        return use.template operator()<int16_t, 2>();
    }
    if (mono)
        return use.template operator()<float, 1>();
    return use.template operator()<float, 2>();
}

// Calls use(std::integral_constant<int, Quality>) for an interpolation choice.
template <typename Use> decltype(auto) withQuality(int32_t quality, Use&& use)
{
    switch (quality)
    {
    case kResampleLinear:
        return use(std::integral_constant<int, kResampleLinear> {});
    case kResampleHermite:
        return use(std::integral_constant<int, kResampleHermite> {});
    default:
        return use(std::integral_constant<int, kResampleOptimal> {});
    }
}

// Stage 2's result.
struct PositionRun
{
    int frames = 0;     // frames in the run; the position after the last may wrap or end
    int64_t wraps = 0;  // loop lengths the position after the last frame went back
    bool ends = false;  // the position after the last frame reached the end
    bool rising = true; // every step positive: each frame reads further on than the one before
    double next = 0.0;  // the position after the last frame
};

// Positions p + j d for j = 0 .. c - 1 into out, where d = next - p and
// next = p + s rounded: each the position that steps of s one frame at a
// time reach from p. Inside one binade [2^(e-1), 2^e) the doubles are the
// multiples of one spacing u, and p is one of them, so p + s rounds to
// p + d for every such p as long as the sum stays inside the binade and s
// is not a tie (half a spacing off the grid, where the rounding would depend
// on p); d and every j d and p + j d are then exact. Returns c, 0 when the
// stretch does not apply; every next position stays below limit.
inline int exactStretch(double p, double s, double next, double limit, int maxFrames, double* out)
{
    if (!(s > 0.0 && p >= s))
        return 0;
    int exponent = 0;
    std::frexp(p, &exponent);
    const double top = std::ldexp(1.0, exponent);          // p < top
    const double spacing = std::ldexp(1.0, exponent - 53); // of the doubles in [top / 2, top)
    const double d = next - p;                             // exact: next <= 2p
    if (!(s >= spacing) || std::fabs(s - d) == 0.5 * spacing)
        return 0;
    // Frame j's next position p + (j + 1) d must stay below limit and below
    // top - spacing, so that p + s never rounds into the next binade.
    const double room = (std::min(limit, top - spacing) - p) / d;
    int c = room < static_cast<double>(maxFrames) ? static_cast<int>(room) : maxFrames;
    while (c > 0 && !(p + c * d < limit && p + c * d <= top - spacing))
        --c;
    if (c > 0)
        block_kernels::stepPositions(out, p, d, c);
    return c;
}

// Stage 2: positions[k] for the frames of the run, from position on; steps
// per frame, or step on every frame when steps is null.
inline PositionRun fillPositions(const PlayBounds& bounds, double position, double step, const double* steps, int n,
                                 double* positions)
{
    PositionRun run;
    const double limit = bounds.limit();
    double p = position;
    int retryAt = 0; // where the exact stretch is tried next
    for (int k = 0; k < n;)
    {
        const double s = steps != nullptr ? steps[k] : step;
        run.rising = run.rising && s > 0.0;
        positions[k] = p;
        const double next = p + s;
        if (!(next < limit))
        {
            run.frames = k + 1;
            run.next = bounds.follow(p, s, run.wraps);
            run.ends = run.next >= bounds.stopAt;
            return run;
        }
        if (steps == nullptr && k >= retryAt && n - k >= 16)
        {
            const int c = exactStretch(p, s, next, limit, n - k, positions + k);
            if (c > 1)
            {
                p += c * (next - p);
                k += c;
                continue;
            }
            retryAt = k + 8;
        }
        p = next;
        ++k;
    }
    run.frames = n;
    run.next = p;
    return run;
}

// Stage 3: the levels of the next frames into levels[0] onwards, leaving
// level and attacking as they stand after the last. Stops before a frame
// whose release reaches zero; returns the frames filled.
inline int fillLevels(float* levels, int frames, float& level, bool& attacking, bool releasing,
                      const EnvelopeRates& rates)
{
    float current = level;
    bool stillAttacking = attacking;
    int k = 0;
    for (; k < frames; ++k)
    {
        float next = current;
        bool nextAttacking = stillAttacking;
        if (!envelopeStep(next, nextAttacking, releasing, rates))
            break;
        levels[k] = current = next;
        stillAttacking = nextAttacking;
    }
    level = current;
    attacking = stillAttacking;
    return k;
}

// Stage 4: the frames at positions[0 .. n) through the reader. Frames whose
// neighbours lie one after another in the reader's window go to the block
// kernels; the others (the data's edges, loop seams, a streaming voice's
// buffer boundaries) to the reader's own read, which may move a streaming
// voice on to its next buffer. Positions that do not rise are all read one
// by one.
template <int Quality, typename Reader>
void fillSource(const Reader& reader, const double* positions, int n, bool rising, float* left, float* right)
{
    using T = typename Reader::Sample;
    constexpr int kChannels = Reader::channels;
    // Relative frame indexes inside one kernel call stay far below 2^31.
    constexpr double kSpan = 1 << 30;
    int k = 0;
    while (k < n)
    {
        if (rising)
        {
            const FrameWindow<T, kChannels> window = reader.window();
            const double p = positions[k];
            if (!window.empty() && p >= static_cast<double>(window.first) &&
                p < static_cast<double>(window.last + 1))
            {
                const double end = std::min(static_cast<double>(window.last + 1), std::trunc(p) + kSpan);
                const int e = static_cast<int>(std::lower_bound(positions + k + 1, positions + n, end) - positions);
                const auto base = static_cast<int64_t>(p);
                block_kernels::interpolate<Quality, T, kChannels>(window.at(base), base, positions + k, e - k,
                                                                  left + k, right + k);
                k = e;
                continue;
            }
        }
        float r;
        reader.template read<Quality>(positions[k], left[k], kChannels == 2 ? right[k] : r);
        ++k;
    }
}
} // namespace voice_detail

template <int Quality, typename Reader>
int MVoice::renderBlock(const Reader& reader, const FrameContext& context, int frame) VORLA_NONBLOCKING
{
    using namespace voice_detail;
    constexpr bool kMono = Reader::channels == 1;
    VoiceScratch& scratch = *context.scratch;
    const MSample& s = *playingSample;
    const SampleCoefficients& co = s.coefficients;
    const EnvelopeRates rates = envelopeRates(co, fastRelease || stealPending);
    const float targetLeft = co.gain * co.leftGain * velocityGain;
    const float targetRight = co.gain * co.rightGain * velocityGain;
    const PlayBounds bounds = PlayBounds::of(s.params);
    const bool gliding = glideTime > 0.0f;
    const bool stepsMove = gliding || context.lfoDepthPositive || !context.bendSteady;
    const int base = context.pairBase(s.group != nullptr ? s.group->params.outputChannel : 0);
    float* const outLeft = context.out[base];
    float* const outRight = context.out[base + 1];

    while (frame < context.frames)
    {
        const int n = std::min(context.frames - frame, VoiceScratch::kFrames);

        // 1. Steps.
        const double* steps = nullptr;
        if (stepsMove)
        {
            fillSteps(context, frame, n, scratch);
            steps = scratch.steps;
        }

        // 2. Positions.
        const PositionRun run = fillPositions(bounds, position, step, steps, n, scratch.positions);
        const int m = run.frames;

        // 3. Envelope; live: the frames before a release that ends.
        const bool levelMoves = !envelopeSettled(level, inAttack, releasing, rates);
        float levelAfter = level;
        bool attackingAfter = inAttack;
        const int live = levelMoves ? fillLevels(scratch.levels, m, levelAfter, attackingAfter, releasing, rates) : m;
        const bool released = live < m;

        // 4. Source: every frame the rules read, the one the release ends on too.
        fillSource<Quality>(reader, scratch.positions, released ? live + 1 : m, run.rising, scratch.left,
                            scratch.right);
        // The frames of the next block, on their way into the caches while
        // the other voices render (about as many as this block read).
        if (run.rising && !released && !run.ends && run.next < 4.0e18)
            reader.prefetch(static_cast<int64_t>(run.next),
                            static_cast<int64_t>(std::min(run.next - scratch.positions[0], 65536.0)));

        // 5. Gains, smoothed toward their targets until they reach them.
        const bool gainsMove = currentLeftGain != static_cast<double>(targetLeft) ||
                               currentRightGain != static_cast<double>(targetRight);
        double gainLeft = currentLeftGain, gainRight = currentRightGain;
        if (gainsMove)
            for (int k = 0; k < live; ++k)
            {
                scratch.gainsLeft[k] = gainLeft = smoothGain(gainLeft, targetLeft);
                scratch.gainsRight[k] = gainRight = smoothGain(gainRight, targetRight);
            }
        block_kernels::applyLevelAndGain(scratch.left, scratch.right, kMono, live,
                                         levelMoves ? scratch.levels : nullptr, level,
                                         gainsMove ? scratch.gainsLeft : nullptr,
                                         gainsMove ? scratch.gainsRight : nullptr, targetLeft, targetRight);

        // 6. Mix. The frame that reaches the end sounds only if the note
        // waiting for this voice starts with it.
        const bool ends = !released && run.ends;
        block_kernels::mixPair(outLeft + frame, outRight + frame, scratch.left, scratch.right, ends ? live - 1 : live,
                               context.masterGain + frame, context.masterPanLeft + frame,
                               context.masterPanRight + frame, context.masterSteady);

        currentLeftGain = gainLeft;
        currentRightGain = gainRight;
        level = levelAfter;
        inAttack = attackingAfter;
        if (released)
        {
            // The state at the frame the release ends on: its position, and
            // the step and glide of the frame before.
            position = scratch.positions[live];
            if (live > 0 && steps != nullptr)
                step = steps[live - 1];
            if (live > 0 && gliding)
                glideCurrent = scratch.glides[live - 1];
            const int j = frame + live;
            stop(); // may start the note waiting for this voice
            if (playing)
                skipStartedFrame(context, j);
            return j + 1;
        }
        position = run.next;
        if (steps != nullptr)
            step = steps[m - 1];
        if (gliding)
            glideCurrent = scratch.glides[m - 1];
        if (run.wraps > 0)
            loopWrapped(run.wraps);
        if (ends)
        {
            const int j = frame + m - 1;
            const float left = scratch.left[m - 1], right = scratch.right[m - 1];
            stop(); // may start the note waiting for this voice
            if (playing)
                mixFrame(context, j, left, right);
            return j + 1;
        }
        frame += m;
    }
    return frame;
}

template <typename ReaderFor> void MVoice::renderVoice(const FrameContext& context, ReaderFor readerFor)
{
    int frame = 0;
    while (frame < context.frames && playing)
    {
        const MSample& s = *playingSample;
        frame = voice_detail::withSampleFormat(
            s.sixteenBit, s.mono,
            [&]<typename T, int Channels>() -> int
            {
                const auto reader = readerFor.template operator()<T, Channels>();
                if (!reader)
                {
                    stop(); // nothing to read: the voice ends (a note waiting for it may start)
                    return frame;
                }
                return voice_detail::withQuality(interpolation, [&](auto quality)
                                                 { return renderBlock<decltype(quality)::value>(*reader, context, frame); });
            });
    }
}

template <typename ReaderFor> void MVoice::readAt(double at, float& left, float& right, ReaderFor readerFor)
{
    left = right = 0.0f;
    if (playingSample == nullptr)
        return;
    const MSample& s = *playingSample;
    voice_detail::withSampleFormat(s.sixteenBit, s.mono,
                                   [&]<typename T, int Channels>()
                                   {
                                       const auto reader = readerFor.template operator()<T, Channels>();
                                       if (!reader)
                                           return;
                                       voice_detail::withQuality(interpolation,
                                                                 [&](auto quality)
                                                                 {
                                                                     reader->template read<decltype(quality)::value>(
                                                                         at, left, right);
                                                                 });
                                   });
}

inline void MVoice::fillSteps(const FrameContext& context, int frame, int n, VoiceScratch& scratch) const
{
    using namespace voice_detail;
    if (glideTime > 0.0f)
    {
        float glide = glideCurrent;
        for (int k = 0; k < n; ++k)
        {
            const int j = frame + k;
            scratch.glides[k] = glide = glideToward(glide, glideTarget, glideStep);
            scratch.steps[k] = modulatedStep(baseStep, context.bend[j], glide, context.pitchModulation[j]);
        }
    }
    else if (context.lfoDepthPositive)
    {
        for (int k = 0; k < n; ++k)
            scratch.steps[k] = modulatedStep(baseStep, context.bend[frame + k], glideCurrent,
                                             context.pitchModulation[frame + k]);
    }
    else
    {
        // A new step only where the bend moves.
        double current = step;
        for (int k = 0; k < n; ++k)
        {
            const int j = frame + k;
            if (context.bendMoving[j] != 0)
                current = modulatedStep(baseStep, context.bend[j], glideCurrent, context.pitchModulation[j]);
            scratch.steps[k] = current;
        }
    }
}
