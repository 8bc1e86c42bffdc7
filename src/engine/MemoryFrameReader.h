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

#if defined(__SSE2__)
// The interpolators on one stereo frame held in two registers: a holds the
// frames y-1 and y0 (left, right, left, right), b holds y1 and y2. The result
// is in lanes 0 (left) and 1 (right). Each lane sees the same IEEE operations
// in the same order as interpolate(), so the values are identical.
template <int Quality> inline __m128 interpolateStereo(__m128 a, __m128 b, float x)
{
    const __m128 vx = _mm_set1_ps(x);
    if constexpr (Quality == 0)
    {
        const __m128 y0 = _mm_movehl_ps(a, a);
        return _mm_add_ps(y0, _mm_mul_ps(_mm_sub_ps(b, y0), vx));
    }
    else if constexpr (Quality == 1)
    {
        const __m128 ym1 = a, y0 = _mm_movehl_ps(a, a), y1 = b, y2 = _mm_movehl_ps(b, b);
        const __m128 c1 = _mm_mul_ps(_mm_sub_ps(y1, ym1), _mm_set1_ps(0.5f)); // halving is exact
        const __m128 c2 = _mm_sub_ps(
            _mm_add_ps(_mm_sub_ps(ym1, _mm_mul_ps(_mm_set1_ps(2.5f), y0)), _mm_mul_ps(_mm_set1_ps(2.0f), y1)),
            _mm_mul_ps(_mm_set1_ps(0.5f), y2));
        const __m128 c3 = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.5f), _mm_sub_ps(y2, ym1)),
                                     _mm_mul_ps(_mm_set1_ps(1.5f), _mm_sub_ps(y0, y1)));
        return _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(c3, vx), c2), vx), c1), vx), y0);
    }
    else
    {
        // (y0, y-1) against (y1, y2) gives the even and odd sums of both
        // pairs in one step each: (e1, e2) and (o1, o2).
        const __m128 swapped = _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 3, 2));
        const __m128 even = _mm_add_ps(b, swapped);
        const __m128 odd = _mm_sub_ps(b, swapped);
        const __m128 p0 = _mm_mul_ps(even, _mm_setr_ps(0.45868972f, 0.45868972f, 0.04131402f, 0.04131402f));
        const __m128 p2 = _mm_mul_ps(even, _mm_setr_ps(-0.246185f, -0.246185f, 0.24614027f, 0.24614027f));
        const __m128 p1 = _mm_mul_ps(odd, _mm_setr_ps(0.48068026f, 0.48068026f, 0.17577925f, 0.17577925f));
        const __m128 p3 = _mm_mul_ps(odd, _mm_setr_ps(-0.36030924f, -0.36030924f, 0.10174986f, 0.10174986f));
        // (c0, c2) and (c1, c3): first products plus second products.
        const __m128 c02 = _mm_add_ps(_mm_movelh_ps(p0, p2), _mm_movehl_ps(p2, p0));
        const __m128 c13 = _mm_add_ps(_mm_movelh_ps(p1, p3), _mm_movehl_ps(p3, p1));
        const __m128 z = _mm_sub_ps(vx, _mm_set1_ps(0.5f));
        __m128 h = _mm_add_ps(_mm_mul_ps(_mm_movehl_ps(c13, c13), z), _mm_movehl_ps(c02, c02));
        h = _mm_add_ps(_mm_mul_ps(h, z), c13);
        return _mm_add_ps(_mm_mul_ps(h, z), c02);
    }
}

// Broadcast constants of the interpolators. They are defined in their own
// file so that the compiler reads them as memory operands instead of
// rebuilding them in registers on every frame.
struct alignas(16) LaneConstant
{
    float v[4];
    __m128 get() const { return _mm_load_ps(v); }
};
extern const LaneConstant kOptimalC2Even1;
extern const LaneConstant kOptimalC3Odd1;
extern const LaneConstant kOptimalC0Even2;
extern const LaneConstant kOptimalC3Odd2;
extern const LaneConstant kOptimalC1Odd2;
extern const LaneConstant kOptimalC2Even2;
extern const LaneConstant kOptimalC0Even1;
extern const LaneConstant kOptimalC1Odd1;
extern const LaneConstant kHalf;
extern const LaneConstant kOneAndAHalf;
extern const LaneConstant kTwo;
extern const LaneConstant kTwoAndAHalf;

// interpolate() on four lanes at once, written with SSE; the same operations
// in the same order per lane.
template <int Quality> inline __m128 interpolateLanes(__m128 x, __m128 ym1, __m128 y0, __m128 y1, __m128 y2)
{
    if constexpr (Quality == 0)
    {
        (void)ym1;
        (void)y2;
        return _mm_add_ps(y0, _mm_mul_ps(_mm_sub_ps(y1, y0), x));
    }
    else if constexpr (Quality == 1)
    {
        const __m128 c1 = _mm_mul_ps(_mm_sub_ps(y1, ym1), kHalf.get()); // halving is exact
        const __m128 c2 =
            _mm_sub_ps(_mm_add_ps(_mm_sub_ps(ym1, _mm_mul_ps(kTwoAndAHalf.get(), y0)), _mm_mul_ps(kTwo.get(), y1)),
                       _mm_mul_ps(kHalf.get(), y2));
        const __m128 c3 = _mm_add_ps(_mm_mul_ps(kHalf.get(), _mm_sub_ps(y2, ym1)),
                                     _mm_mul_ps(kOneAndAHalf.get(), _mm_sub_ps(y0, y1)));
        return _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(c3, x), c2), x), c1), x), y0);
    }
    else
    {
        const __m128 z = _mm_sub_ps(x, kHalf.get());
        const __m128 even1 = _mm_add_ps(y1, y0), odd1 = _mm_sub_ps(y1, y0);
        const __m128 even2 = _mm_add_ps(y2, ym1), odd2 = _mm_sub_ps(y2, ym1);
        const __m128 c0 =
            _mm_add_ps(_mm_mul_ps(even1, kOptimalC0Even1.get()), _mm_mul_ps(even2, kOptimalC0Even2.get()));
        const __m128 c1 = _mm_add_ps(_mm_mul_ps(odd1, kOptimalC1Odd1.get()), _mm_mul_ps(odd2, kOptimalC1Odd2.get()));
        const __m128 c2 =
            _mm_add_ps(_mm_mul_ps(even1, kOptimalC2Even1.get()), _mm_mul_ps(even2, kOptimalC2Even2.get()));
        const __m128 c3 = _mm_add_ps(_mm_mul_ps(odd1, kOptimalC3Odd1.get()), _mm_mul_ps(odd2, kOptimalC3Odd2.get()));
        return _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(c3, z), c2), z), c1), z), c0);
    }
}
#endif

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

// A run of frames the vector loops read directly: frames first - 1 to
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

    // Frame i - 1, the first of the four frames interpolated for frame i.
    const T* at(int64_t i) const { return origin + (i - first) * Channels; }
};

#if defined(__SSE2__)
// Four consecutive stored values from p in one register, int16 scaled by
// 1/32768 as a frame reader scales them.
template <typename T> inline __m128 loadFourValues(const T* p)
{
    if constexpr (std::is_same_v<T, int16_t>)
    {
        const __m128i packed = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        return _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(packed, packed), 16)),
                          _mm_set1_ps(1.0f / 32768.0f));
    }
    else
        return _mm_loadu_ps(p);
}
#endif

// Reads frames of a sample held whole in memory: interleaved int16 (scaled by
// 1/32768) or float, one or two channels. Indexes past the last frame read the
// last frame. A voice that follows a loop reads the loop's neighbours as a
// streaming voice finds them in its stream: after loopLast comes loopFirst,
// and once the voice has wrapped, loopLast comes before loopFirst. So the
// interpolation runs across the seam as if the loop went on for ever.
template <typename T, int Channels> struct MemoryFrameReader
{
    const T* data = nullptr;
    int64_t lastFrame = -1;
    // The loop followed, both ends inclusive; none while loopLast < loopFirst.
    int64_t loopFirst = 0;
    int64_t loopLast = -1;
    // The voice's word that says it has wrapped at least once.
    bool* wrapped = nullptr;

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

    static float value(T raw)
    {
        if constexpr (std::is_same_v<T, int16_t>)
            return static_cast<float>(raw) * (1.0f / 32768.0f);
        else
            return raw;
    }

#if defined(__SSE2__)
    // Four consecutive stereo frames starting at p as two registers of two
    // frames each, scaled like value().
    static __m128 loadFirstPair(const T* p)
    {
        return loadFourValues(p);
    }
    static __m128 loadSecondPair(const T* p)
    {
        return loadFourValues(p + 4);
    }
#endif
    // Positions are source frames; from the first wrap on, the frame before
    // the loop's start is its end.
    void loopWrapped(int64_t) const
    {
        if (wrapped != nullptr)
            *wrapped = true;
    }

    void frame(int64_t index, float& left, float& right) const
    {
        const int64_t i = index < lastFrame ? index : lastFrame;
        left = value(data[i * Channels]);
        right = Channels == 2 ? value(data[i * Channels + 1]) : left;
    }

    // Interpolates between the four frames at p (frame i - 1 to i + 2); the
    // streaming reader shares it.
    template <int Quality> static void readFour(const T* p, float x, float& left, float& right)
    {
#if defined(__SSE2__)
        if constexpr (Channels == 2)
        {
            const __m128 v = interpolateStereo<Quality>(loadFirstPair(p), loadSecondPair(p), x);
            left = _mm_cvtss_f32(v);
            right = _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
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
            frame(playedFrame(i), left, right);
            return;
        }
        const auto x = static_cast<float>(position - whole);
        if (i >= lowestDirect() && i <= highestDirect())
        {
            readFour<Quality>(data + (i - 1) * Channels, x, left, right);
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

#if defined(__SSE2__)
    // read() with the frame in lanes 0 (left) and 1 (right) of a register.
    template <int Quality> __m128 readVector(double position) const
    {
        if constexpr (Channels == 2)
        {
            if (position >= static_cast<double>(lowestDirect()) &&
                position < static_cast<double>(highestDirect() + 1))
            {
                // Inside the data: trunc(position) has two frames after it.
                const auto i = static_cast<int64_t>(position);
                const double whole = static_cast<double>(i);
                if (position != whole)
                {
                    const T* p = data + (i - 1) * Channels;
                    return interpolateStereo<Quality>(loadFirstPair(p), loadSecondPair(p),
                                                      static_cast<float>(position - whole));
                }
            }
        }
        float left, right;
        read<Quality>(position, left, right);
        return _mm_setr_ps(left, right, 0.0f, 0.0f);
    }
#endif

    // The frames the vector loops may read: every frame but the first and
    // the last two, of the data or of the loop.
    FrameWindow<T, Channels> window() const
    {
        const int64_t first = lowestDirect();
        return { data + (first - 1) * Channels, first, highestDirect() };
    }
};

#if defined(__SSE2__)
// Two frames of a stereo window at once, both inside it and off whole
// frames: left and right of the first in lanes 0 and 1, of the second in 2
// and 3.
template <int Quality, typename T>
inline __m128 interpolateTwo(const FrameWindow<T, 2>& window, int64_t first, float firstFraction, int64_t second,
                             float secondFraction)
{
    using Reader = MemoryFrameReader<T, 2>;
    const T* p = window.at(first);
    const T* q = window.at(second);
    const __m128 a0 = Reader::loadFirstPair(p), b0 = Reader::loadSecondPair(p);
    const __m128 a1 = Reader::loadFirstPair(q), b1 = Reader::loadSecondPair(q);
    const __m128 x = _mm_setr_ps(firstFraction, firstFraction, secondFraction, secondFraction);
    return interpolateLanes<Quality>(x, _mm_movelh_ps(a0, a1), _mm_movehl_ps(a1, a0), _mm_movelh_ps(b0, b1),
                                     _mm_movehl_ps(b1, b0));
}
#endif
