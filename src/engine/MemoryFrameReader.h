#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Two floats (left, right) processed together; every operation is the same
// IEEE operation per lane, so the results equal the scalar ones.
typedef float StereoFloat __attribute__((vector_size(8)));

// The three interpolators: 0 linear, 1 4-point Hermite, 2 optimal 2x
// 4-point 3rd-order (z-form). V is float or StereoFloat.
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

// Reads frames of a sample held whole in memory: interleaved int16 (scaled by
// 1/32768) or float, one or two channels. Indexes past the last frame read the
// last frame.
template <typename T, int Channels> struct MemoryFrameReader
{
    const T* data = nullptr;
    int64_t lastFrame = -1;

    static float value(T raw)
    {
        if constexpr (std::is_same_v<T, int16_t>)
            return static_cast<float>(raw) * (1.0f / 32768.0f);
        else
            return raw;
    }

    // The voice's loop wrap needs nothing here: positions are source frames.
    void loopWrapped() const {}

    void frame(int64_t index, float& left, float& right) const
    {
        const int64_t i = index < lastFrame ? index : lastFrame;
        left = value(data[i * Channels]);
        right = Channels == 2 ? value(data[i * Channels + 1]) : left;
    }

    // Interpolates between the four frames at p (frame i - 1 to i + 2).
    template <int Quality> static void readFour(const T* p, float x, float& left, float& right)
    {
#if defined(__SSE2__)
        if constexpr (Channels == 2 && std::is_same_v<T, int16_t>)
        {
            // The four stereo frames are 16 contiguous bytes: widen and
            // convert them in two steps instead of eight.
            const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128 scale = _mm_set1_ps(1.0f / 32768.0f);
            const __m128 first =
                _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(packed, packed), 16)), scale);
            const __m128 second =
                _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(packed, packed), 16)), scale);
            alignas(16) float v[8];
            _mm_store_ps(v, first);
            _mm_store_ps(v + 4, second);
            const StereoFloat result = interpolate<Quality, StereoFloat>(
                StereoFloat { x, x }, StereoFloat { v[0], v[1] }, StereoFloat { v[2], v[3] },
                StereoFloat { v[4], v[5] }, StereoFloat { v[6], v[7] });
            left = result[0];
            right = result[1];
            return;
        }
#endif
        if constexpr (Channels == 2)
        {
            const StereoFloat result = interpolate<Quality, StereoFloat>(
                StereoFloat { x, x }, StereoFloat { value(p[0]), value(p[1]) },
                StereoFloat { value(p[2]), value(p[3]) }, StereoFloat { value(p[4]), value(p[5]) },
                StereoFloat { value(p[6]), value(p[7]) });
            left = result[0];
            right = result[1];
        }
        else
        {
            left = interpolate<Quality, float>(x, value(p[0]), value(p[1]), value(p[2]), value(p[3]));
            right = left;
        }
    }

    template <int Quality> void read(double position, float& left, float& right) const
    {
        // Positions are never negative, so the integer conversion truncates;
        // beyond the data every read is clamped to the last frame anyway.
        const auto beyond = static_cast<double>(lastFrame + 1);
        const int64_t i = position < beyond ? static_cast<int64_t>(position) : lastFrame + 1;
        const double whole = position < beyond ? static_cast<double>(i) : std::trunc(position);
        if (position == whole)
        {
            frame(i, left, right);
            return;
        }
        const auto x = static_cast<float>(position - whole);
        if (i >= 1 && i + 2 <= lastFrame)
        {
            readFour<Quality>(data + (i - 1) * Channels, x, left, right);
            return;
        }
        float ym1l = 0.0f, ym1r = 0.0f, y0l, y0r, y1l, y1r, y2l, y2r;
        if (i - 1 >= 0)
            frame(i - 1, ym1l, ym1r);
        frame(i, y0l, y0r);
        frame(i + 1, y1l, y1r);
        frame(i + 2, y2l, y2r);
        left = interpolate<Quality, float>(x, ym1l, y0l, y1l, y2l);
        right = Channels == 2 ? interpolate<Quality, float>(x, ym1r, y0r, y1r, y2r) : left;
    }
};
