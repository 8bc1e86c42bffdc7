#pragma once

#include "engine/Interpolation.h"

#include <cstdint>

// The SIMD helpers of the voice's block path (VoiceBlock.h). Each computes
// per frame exactly what the per-frame rules (VoiceRules.h) give (the same IEEE
// operations in the same order, no fused multiply-add), so any helper may
// serve any block. The processor's widest supported variant is chosen once
// at start-up; tests call every variant directly.
namespace block_kernels
{
// Source fill: the interpolated frames at positions[0 .. n) into left (and
// right for stereo). Every position p must have trunc(p) - 1 to trunc(p) + 2
// inside the data from origin on, where origin holds frame base - 1 and
// base <= trunc(positions[0]); positions rise, and trunc(p) - base stays
// below 2^30. A position on a whole frame reads that frame.
template <int Quality, typename T, int Channels>
void interpolate(const T* origin, int64_t base, const double* positions, int n, float* left, float* right);

// Stretch positions: out[j] = p + j d for j < count, where every such value
// is exact (see voice_detail::exactStretch).
void stepPositions(double* out, double p, double d, int count);

// Whether this processor runs the AVX2 and the AVX-512 variants.
bool avx2Available();
bool avx512Available();

namespace portable
{
// The per-frame rules, one frame at a time: the reference of every variant.
template <int Quality, typename T, int Channels>
void interpolate(const T* origin, int64_t base, const double* positions, int n, float* left, float* right)
{
    for (int k = 0; k < n; ++k)
    {
        const double p = positions[k];
        const auto i = static_cast<int64_t>(p);
        const auto whole = static_cast<double>(i);
        const T* f = origin + (i - base) * Channels; // frame i - 1
        if (p == whole)
        {
            left[k] = sampleValue(f[Channels]);
            if constexpr (Channels == 2)
                right[k] = sampleValue(f[Channels + 1]);
            continue;
        }
        float l, r;
        interpolateFour<Quality, T, Channels>(f, static_cast<float>(p - whole), l, r);
        left[k] = l;
        if constexpr (Channels == 2)
            right[k] = r;
    }
}

inline void stepPositions(double* out, double p, double d, int count)
{
    for (int j = 0; j < count; ++j)
        out[j] = p + j * d;
}
} // namespace portable

#if defined(__x86_64__) && defined(__GNUC__)
namespace avx2
{
// Only where avx2Available().
template <int Quality, typename T, int Channels>
void interpolate(const T* origin, int64_t base, const double* positions, int n, float* left, float* right);
void stepPositions(double* out, double p, double d, int count);
} // namespace avx2
namespace avx512
{
// Only where avx512Available().
template <int Quality, typename T, int Channels>
void interpolate(const T* origin, int64_t base, const double* positions, int n, float* left, float* right);
} // namespace avx512
#endif

// Gain stage: left[k] := float(left[k] x level) x gain, per channel, with the
// level of frame k (levels, or level on every frame when levels is null) and
// the gains of frame k (double per frame when gainsLeft is not null, else
// the float gains on every frame; a double gain holding a float value gives
// the same product as the float multiply). A mono source (right null on the
// way in) gets its right channel from its left.
void applyLevelAndGain(float* left, float* right, bool mono, int n, const float* levels, float level,
                       const double* gainsLeft, const double* gainsRight, float gainLeft, float gainRight);

// Mix stage: out[k] += (value[k] x master gain) x master pan, per channel;
// the master values per frame, or the first of each on every frame when
// steady.
void mixPair(float* outLeft, float* outRight, const float* left, const float* right, int n, const float* masterGain,
             const float* panLeft, const float* panRight, bool steady);
} // namespace block_kernels
