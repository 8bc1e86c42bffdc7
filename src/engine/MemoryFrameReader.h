#pragma once

#include "engine/Interpolation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Reads frames of a sample held whole in memory: interleaved int16 (scaled by
// 1/32768) or float, one or two channels. Indexes past the last frame read the
// last frame. A voice that follows a loop reads the loop's neighbours as a
// streaming voice finds them in its stream: after loopLast comes loopFirst,
// and once the voice has wrapped, loopLast comes before loopFirst. So the
// interpolation runs across the seam as if the loop went on for ever.
//
// The voice's block path (VoiceBlock.h) hands the frames of window() to the
// block kernels and every other frame to read().
template <typename T, int Channels> struct MemoryFrameReader
{
    using Sample = T;
    static constexpr int channels = Channels;

    const T* data = nullptr;
    int64_t lastFrame = -1;
    // The loop followed, both ends inclusive; none while loopLast < loopFirst.
    int64_t loopFirst = 0;
    int64_t loopLast = -1;
    // The voice's word that says it has wrapped at least once.
    const bool* wrapped = nullptr;

    bool followsLoop() const { return loopFirst <= loopLast; }
    bool hasWrapped() const { return wrapped != nullptr && *wrapped; }

    // The stored frame that the play order puts at index i: inside the
    // loop's reach, frames beyond its end continue from its start.
    int64_t playedFrame(int64_t i) const
    {
        if (!followsLoop())
            return i;
        const int64_t length = loopLast - loopFirst + 1;
        if (i > loopLast)
            return loopFirst + (i - loopLast - 1) % length;
        if (i < loopFirst && hasWrapped())
            return loopLast - (loopFirst - 1 - i) % length;
        return i;
    }
    // Indexes whose four frames (i - 1 to i + 2) lie one after another in
    // the data, with nothing for the loop to change.
    int64_t lowestDirect() const { return followsLoop() && hasWrapped() ? loopFirst + 1 : 1; }
    int64_t highestDirect() const { return (followsLoop() && loopLast < lastFrame ? loopLast : lastFrame) - 2; }

    void frame(int64_t index, float& left, float& right) const
    {
        const int64_t i = index < lastFrame ? index : lastFrame;
        left = sampleValue(data[i * Channels]);
        right = Channels == 2 ? sampleValue(data[i * Channels + 1]) : left;
    }

    // One frame at a play position, whatever its neighbours.
    template <int Quality> void read(double position, float& left, float& right) const
    {
        // Positions are never negative, so the integer conversion truncates;
        // beyond the data every read is clamped to the last frame anyway.
        const auto beyond = static_cast<double>(lastFrame + 1);
        const int64_t i = position < beyond ? static_cast<int64_t>(position) : lastFrame + 1;
        const double whole = position < beyond ? static_cast<double>(i) : std::trunc(position);
        if (position == whole)
        {
            frame(playedFrame(i), left, right);
            return;
        }
        const auto x = static_cast<float>(position - whole);
        if (i >= lowestDirect() && i <= highestDirect())
        {
            interpolateFour<Quality, T, Channels>(data + (i - 1) * Channels, x, left, right);
            return;
        }
        // Before the first frame there is silence.
        interpolateFrames<Quality, Channels>(
            x,
            [&](int64_t k, float& l, float& r)
            {
                const int64_t played = playedFrame(i + k);
                if (played >= 0)
                    frame(played, l, r);
                else
                    l = r = 0.0f;
            },
            left, right);
    }

    // Asks the processor to fetch frames first to first + count into its
    // caches: the frames the next block will read.
    void prefetch(int64_t first, int64_t count) const
    {
        const int64_t from = std::clamp<int64_t>(first - 1, 0, lastFrame);
        const int64_t to = std::clamp<int64_t>(first + count + 2, 0, lastFrame);
        prefetchValues(data + from * Channels, (to - from + 1) * Channels);
    }

    // The frames the block kernels may read: every frame but the first and
    // the last two, of the data or of the loop.
    FrameWindow<T, Channels> window() const
    {
        const int64_t first = lowestDirect();
        return { data + (first - 1) * Channels, first, highestDirect() };
    }
};
