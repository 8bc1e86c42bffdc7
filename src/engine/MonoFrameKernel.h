#pragma once

#include "engine/MemoryFrameReader.h"
#include "engine/SettledVoice.h"

#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>

// The settled-note loop of a mono sample, four frames at a time with SSE2:
// the four frames each frame interpolates are loaded side by side and
// transposed, so that one interpolation serves four output frames. Every lane
// sees the same IEEE operations in the same order as the one-frame rules, so
// the output is identical to theirs.
namespace mono_frames
{
// A float gain applied in double precision to four values, as the one-frame
// rules apply a gain to one: float(value x gain).
inline __m128 timesGain(__m128 v, __m128d gain)
{
    const __m128 low = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(v), gain));
    const __m128 high = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), gain));
    return _mm_movelh_ps(low, high);
}

// Renders frames j, j + 4, ... of a settled mono voice while four frames at
// once stay inside the window, off whole frames and before any wrap or end.
// Returns the first frame it did not render; v.position is that frame's.
template <int Quality, bool Moving, bool Fading, typename T>
int render(const FrameWindow<T, 1>& window, SettledVoice& v, int j, int frames, float* outLeft, float* outRight)
{
    const __m128 steadyEnvelope = _mm_set1_ps(v.envelope);
    const __m128d gainLeft = _mm_set1_pd(v.gainLeft);
    const __m128d gainRight = _mm_set1_pd(v.gainRight);
    const __m128 masterGain = _mm_set1_ps(v.masterGain);
    const __m128 panLeft = _mm_set1_ps(v.masterPanLeft);
    const __m128 panRight = _mm_set1_ps(v.masterPanRight);
    double p = v.position;
    for (; j + 3 < frames; j += 4)
    {
        SettledVoice::FourReads r;
        if (!v.fourReads<Moving>(p, j, window.first, window.last, r))
            break;
        // Rows: the four neighbours of one frame; columns after the
        // transposition: one neighbour of the four frames.
        __m128 ym1 = loadFourValues(window.at(r.index[0]));
        __m128 y0 = loadFourValues(window.at(r.index[1]));
        __m128 y1 = loadFourValues(window.at(r.index[2]));
        __m128 y2 = loadFourValues(window.at(r.index[3]));
        _MM_TRANSPOSE4_PS(ym1, y0, y1, y2);
        const __m128 x = _mm_setr_ps(r.fraction[0], r.fraction[1], r.fraction[2], r.fraction[3]);
        __m128 envelope = steadyEnvelope;
        if constexpr (Fading)
        {
            float e[4];
            v.levelsFrom(j, e);
            envelope = _mm_setr_ps(e[0], e[1], e[2], e[3]);
        }
        const __m128 value = _mm_mul_ps(interpolateLanes<Quality>(x, ym1, y0, y1, y2), envelope);
        const __m128 left = _mm_mul_ps(_mm_mul_ps(timesGain(value, gainLeft), masterGain), panLeft);
        const __m128 right = _mm_mul_ps(_mm_mul_ps(timesGain(value, gainRight), masterGain), panRight);
        _mm_storeu_ps(outLeft + j, _mm_add_ps(_mm_loadu_ps(outLeft + j), left));
        _mm_storeu_ps(outRight + j, _mm_add_ps(_mm_loadu_ps(outRight + j), right));
        p = r.next;
    }
    v.position = p;
    return j;
}
} // namespace mono_frames
#endif
