#pragma once

#include "engine/MemoryFrameReader.h"
#include "engine/SettledVoice.h"

#include <cstdint>
#include <type_traits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

// The settled-note loop four frames at a time with AVX2, chosen at run time
// on processors that have it. Every lane sees the same IEEE operations in
// the same order as the one-frame rules (no fused multiply-add), so the
// output is identical to the SSE and scalar paths.
namespace four_frames
{
// Whether this processor runs the AVX2 loop (and it is allowed).
bool available();
// Tests compare the AVX2 loop with the SSE one by turning it off; not for use
// while another thread renders.
void allow(bool allow);

using SettledVoice = ::SettledVoice;

template <int Quality>
__attribute__((target("avx2"))) inline __m256 interpolate8(__m256 x, __m256 ym1, __m256 y0, __m256 y1, __m256 y2)
{
    if constexpr (Quality == 0)
    {
        (void)ym1;
        (void)y2;
        return _mm256_add_ps(y0, _mm256_mul_ps(_mm256_sub_ps(y1, y0), x));
    }
    else if constexpr (Quality == 1)
    {
        const __m256 half = _mm256_set1_ps(0.5f);
        const __m256 c1 = _mm256_mul_ps(_mm256_sub_ps(y1, ym1), half); // halving is exact
        const __m256 c2 = _mm256_sub_ps(_mm256_add_ps(_mm256_sub_ps(ym1, _mm256_mul_ps(_mm256_set1_ps(2.5f), y0)),
                                                      _mm256_mul_ps(_mm256_set1_ps(2.0f), y1)),
                                        _mm256_mul_ps(half, y2));
        const __m256 c3 = _mm256_add_ps(_mm256_mul_ps(half, _mm256_sub_ps(y2, ym1)),
                                        _mm256_mul_ps(_mm256_set1_ps(1.5f), _mm256_sub_ps(y0, y1)));
        return _mm256_add_ps(
            _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(c3, x), c2), x), c1), x), y0);
    }
    else
    {
        const __m256 z = _mm256_sub_ps(x, _mm256_set1_ps(0.5f));
        const __m256 even1 = _mm256_add_ps(y1, y0), odd1 = _mm256_sub_ps(y1, y0);
        const __m256 even2 = _mm256_add_ps(y2, ym1), odd2 = _mm256_sub_ps(y2, ym1);
        const __m256 c0 = _mm256_add_ps(_mm256_mul_ps(even1, _mm256_set1_ps(0.45868972f)),
                                        _mm256_mul_ps(even2, _mm256_set1_ps(0.04131402f)));
        const __m256 c1 = _mm256_add_ps(_mm256_mul_ps(odd1, _mm256_set1_ps(0.48068026f)),
                                        _mm256_mul_ps(odd2, _mm256_set1_ps(0.17577925f)));
        const __m256 c2 = _mm256_add_ps(_mm256_mul_ps(even1, _mm256_set1_ps(-0.246185f)),
                                        _mm256_mul_ps(even2, _mm256_set1_ps(0.24614027f)));
        const __m256 c3 = _mm256_add_ps(_mm256_mul_ps(odd1, _mm256_set1_ps(-0.36030924f)),
                                        _mm256_mul_ps(odd2, _mm256_set1_ps(0.10174986f)));
        return _mm256_add_ps(
            _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(c3, z), c2), z), c1), z), c0);
    }
}

// Frames y-1 .. y2 of one stereo frame (eight values), scaled like the reader.
template <typename T> __attribute__((target("avx2"))) inline __m256 loadFourFrames(const T* p)
{
    if constexpr (std::is_same_v<T, int16_t>)
        return _mm256_mul_ps(
            _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))),
            _mm256_set1_ps(1.0f / 32768.0f));
    else
        return _mm256_loadu_ps(p);
}

// Renders frames j, j + 4, ... of a settled stereo voice while four frames
// at once stay inside the window, off whole frames and before any wrap or
// end. Returns the first frame it did not render; v.position is that frame's.
template <int Quality, bool Moving, bool Fading, typename T>
__attribute__((target("avx2"))) int render(const FrameWindow<T, 2>& window, SettledVoice& v, int j, int frames,
                                           float* outLeft, float* outRight)
{
    const __m256 steadyEnvelope = _mm256_set1_ps(v.envelope);
    const __m256d gains = _mm256_setr_pd(v.gainLeft, v.gainRight, v.gainLeft, v.gainRight);
    const __m256 masterGain = _mm256_set1_ps(v.masterGain);
    const __m256 masterPan = _mm256_setr_ps(v.masterPanLeft, v.masterPanRight, v.masterPanLeft, v.masterPanRight,
                                            v.masterPanLeft, v.masterPanRight, v.masterPanLeft, v.masterPanRight);
    double p = v.position;
    for (; j + 3 < frames; j += 4)
    {
        SettledVoice::FourReads r;
        if (!v.fourReads<Moving>(p, j, window.first, window.last, r))
            break;
        const __m256 f0 = loadFourFrames(window.at(r.index[0]));
        const __m256 f1 = loadFourFrames(window.at(r.index[1]));
        const __m256 f2 = loadFourFrames(window.at(r.index[2]));
        const __m256 f3 = loadFourFrames(window.at(r.index[3]));
        // Lanes (frame 0, frame 1 | frame 2, frame 3), left and right each.
        const __m256d a02 = _mm256_castps_pd(_mm256_permute2f128_ps(f0, f2, 0x20));
        const __m256d b02 = _mm256_castps_pd(_mm256_permute2f128_ps(f0, f2, 0x31));
        const __m256d a13 = _mm256_castps_pd(_mm256_permute2f128_ps(f1, f3, 0x20));
        const __m256d b13 = _mm256_castps_pd(_mm256_permute2f128_ps(f1, f3, 0x31));
        const float x0 = r.fraction[0], x1 = r.fraction[1], x2 = r.fraction[2], x3 = r.fraction[3];
        __m256 out = interpolate8<Quality>(
            _mm256_setr_ps(x0, x0, x1, x1, x2, x2, x3, x3), _mm256_castpd_ps(_mm256_unpacklo_pd(a02, a13)),
            _mm256_castpd_ps(_mm256_unpackhi_pd(a02, a13)), _mm256_castpd_ps(_mm256_unpacklo_pd(b02, b13)),
            _mm256_castpd_ps(_mm256_unpackhi_pd(b02, b13)));
        __m256 envelope = steadyEnvelope;
        if constexpr (Fading)
        {
            float e[4];
            v.levelsFrom(j, e);
            envelope = _mm256_setr_ps(e[0], e[0], e[1], e[1], e[2], e[2], e[3], e[3]);
        }
        out = _mm256_mul_ps(out, envelope);
        const __m128 first = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(out)), gains));
        const __m128 second = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(out, 1)), gains));
        out = _mm256_mul_ps(_mm256_mul_ps(_mm256_set_m128(second, first), masterGain), masterPan);
        const __m256d lefts =
            _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(out, out, _MM_SHUFFLE(2, 0, 2, 0))), 0x08);
        const __m256d rights =
            _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(out, out, _MM_SHUFFLE(3, 1, 3, 1))), 0x08);
        _mm_storeu_ps(outLeft + j,
                      _mm_add_ps(_mm_loadu_ps(outLeft + j), _mm256_castps256_ps128(_mm256_castpd_ps(lefts))));
        _mm_storeu_ps(outRight + j,
                      _mm_add_ps(_mm_loadu_ps(outRight + j), _mm256_castps256_ps128(_mm256_castpd_ps(rights))));
        p = r.next;
    }
    v.position = p;
    return j;
}
} // namespace four_frames
#endif
