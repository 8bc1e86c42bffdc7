#pragma once

#include <cstdint>
#include <type_traits>

// The three interpolators (Low, Mid, High) and the frame layout the block
// kernels read.

// Two floats (left, right) processed together; every operation is the same
// IEEE operation per lane, so the results equal the scalar ones.
typedef float StereoFloat __attribute__((vector_size(8)));

// The three interpolators: 0 linear, 1 4-point Hermite, 2 optimal 2x
// 4-point 3rd-order (z-form). V is float or StereoFloat. Every SIMD kernel
// performs these operations in this order, so its values are these bit for
// bit.
template <int Quality, typename V> inline V interpolate(V x, V ym1, V y0, V y1, V y2)
{
    if constexpr (Quality == 0)
    {
        (void)ym1;
        (void)y2;
        return y0 + (y1 - y0) * x;
    }
    else if constexpr (Quality == 1)
    {
        const V c0 = y0;
        const V c1 = (y1 - ym1) / 2.0f;
        const V c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
        const V c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
        return ((c3 * x + c2) * x + c1) * x + c0;
    }
    else
    {
        const V z = x - 0.5f;
        const V even1 = y1 + y0, odd1 = y1 - y0;
        const V even2 = y2 + ym1, odd2 = y2 - ym1;
        const V c0 = even1 * 0.45868972f + even2 * 0.04131402f;
        const V c1 = odd1 * 0.48068026f + odd2 * 0.17577925f;
        const V c2 = even1 * -0.246185f + even2 * 0.24614027f;
        const V c3 = odd1 * -0.36030924f + odd2 * 0.10174986f;
        return ((c3 * z + c2) * z + c1) * z + c0;
    }
}

// A stored value as the engine plays it: int16 scaled by 1/32768, floats as
// they are.
template <typename T> inline float sampleValue(T raw)
{
    if constexpr (std::is_same_v<T, int16_t>)
        return static_cast<float>(raw) * (1.0f / 32768.0f);
    else
        return raw;
}

// Asks the processor to fetch count values from p on into its caches.
template <typename T> inline void prefetchValues(const T* p, int64_t count)
{
    const auto* bytes = reinterpret_cast<const char*>(p);
    const int64_t size = count * static_cast<int64_t>(sizeof(T));
    for (int64_t at = 0; at < size; at += 64)
        __builtin_prefetch(bytes + at);
    if (size > 0)
        __builtin_prefetch(bytes + size - 1);
}

// Interpolates at fraction x between the four frames from p on (frame i - 1
// to i + 2, Channels values each, one after another).
template <int Quality, typename T, int Channels> inline void interpolateFour(const T* p, float x, float& left, float& right)
{
    if constexpr (Channels == 2)
    {
        const StereoFloat result = interpolate<Quality, StereoFloat>(
            StereoFloat { x, x }, StereoFloat { sampleValue(p[0]), sampleValue(p[1]) },
            StereoFloat { sampleValue(p[2]), sampleValue(p[3]) }, StereoFloat { sampleValue(p[4]), sampleValue(p[5]) },
            StereoFloat { sampleValue(p[6]), sampleValue(p[7]) });
        left = result[0];
        right = result[1];
    }
    else
    {
        left = interpolate<Quality, float>(x, sampleValue(p[0]), sampleValue(p[1]), sampleValue(p[2]),
                                           sampleValue(p[3]));
        right = left;
    }
}

// Interpolates at fraction x between the frames frameAt(-1) to frameAt(2)
// (frameAt(k, left, right) gives the frame k after the one played), for
// reads near the edges of the data that cannot take a direct four-frame load.
template <int Quality, int Channels, typename FrameAt>
inline void interpolateFrames(float x, FrameAt frameAt, float& left, float& right)
{
    float ym1l, ym1r, y0l, y0r, y1l, y1r, y2l, y2r;
    frameAt(-1, ym1l, ym1r);
    frameAt(0, y0l, y0r);
    frameAt(1, y1l, y1r);
    frameAt(2, y2l, y2r);
    left = interpolate<Quality, float>(x, ym1l, y0l, y1l, y2l);
    right = Channels == 2 ? interpolate<Quality, float>(x, ym1r, y0r, y1r, y2r) : left;
}

// A run of frames the block kernels read directly: frames first - 1 to
// last + 2 lie one after another from origin on (Channels values each), so
// each frame i with first <= i <= last has the frame before it and two after
// it at hand. Frame indexes are the play position's (trunc(position)); a
// voice reading from memory has origin at frame 0, a streaming voice at its
// buffer's first frame. Empty when last < first.
template <typename T, int Channels> struct FrameWindow
{
    static constexpr int channels = Channels;
    const T* origin = nullptr;
    int64_t first = 1;
    int64_t last = 0;

    bool empty() const { return last < first; }
    // Frame i - 1, the first of the four frames interpolated for frame i.
    const T* at(int64_t i) const { return origin + (i - first) * Channels; }
};
