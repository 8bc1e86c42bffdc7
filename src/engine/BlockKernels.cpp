/*
 * Does the sample arithmetic of rendering a block: laying out read positions, interpolating
 * samples at them, applying level and gain, and adding the result to a stereo output. The entry
 * points choose a version from CPU flags set during static initialisation. Interpolation loops
 * take whole groups of frames and hand the rest down, from AVX-512 to AVX2 to the portable code,
 * so one call may mix all three. The versions therefore have to round alike, which is why the
 * vector code keeps the same operations in the same order.
 */
#include "engine/BlockKernels.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 warns inside its own AVX-512 headers (their undefined-register
// placeholders) wherever they are inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
// The target attributes let single functions use wider instructions while the rest of the file
// keeps the build's baseline. A function marked with one may run only after the matching CPU flag
// was found true; on another CPU it would stop with an illegal instruction.
#define VORLA_HAVE_AVX2_KERNELS 1
#define VORLA_AVX2 __attribute__((target("avx2")))
#define VORLA_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx2")))
#endif

// Every function here is compiled without floating-point contraction
// (src/CMakeLists.txt), so a multiply followed by an add stays two roundings
// as in the per-frame rules.

namespace block_kernels
{
namespace
{
#if defined(VORLA_HAVE_AVX2_KERNELS)
// Decided once at start-up, so that render never waits on a guarded static.
const bool kAvx2 = []
{
    // This runs during static initialisation, when the CPU data that __builtin_cpu_supports reads
    // may not be filled in yet, so it is filled in first.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
const bool kAvx512 = []
{
    __builtin_cpu_init();
    // kAvx2 is defined above in the same file and so is already set here. It is required because
    // the AVX-512 loops pass their leftover frames to the AVX2 ones. The four other features are
    // those named in VORLA_AVX512.
    return kAvx2 && __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
           __builtin_cpu_supports("avx512dq") != 0 && __builtin_cpu_supports("avx512vl") != 0;
}();
#else
// As constants these keep the two availability functions valid in builds without the vector
// kernels.
constexpr bool kAvx2 = false;
constexpr bool kAvx512 = false;
#endif

// The gain stage for one level and gain kind: Levels (per frame or one),
// PerFrameGains (double per frame or one float per channel).
template <bool Levels, bool PerFrameGains>
inline void levelAndGainBody(float* __restrict left, float* __restrict right, bool mono, int n,
                             const float* __restrict levels, float level, const double* __restrict gainsLeft,
                             const double* __restrict gainsRight, float gainLeft, float gainRight)
{
    // The template flags are fixed at compile time, so the loop carries no test for them. The
    // __restrict pointers promise that the buffers do not overlap.
    for (int k = 0; k < n; ++k)
    {
        const float lv = Levels ? levels[k] : level;
        const float l = left[k] * lv;
        // Both inputs are read before either output is written. In the mono case right is made
        // from left[k], which would already carry the left gain if it were read after the first
        // store.
        const float r = (mono ? left[k] : right[k]) * lv;
        if constexpr (PerFrameGains)
        {
            // The gain is a double, so this product is formed in double and rounded to float once,
            // at the store. The other branch stays in float throughout.
            left[k] = static_cast<float>(l * gainsLeft[k]);
            right[k] = static_cast<float>(r * gainsRight[k]);
        }
        else
        {
            left[k] = l * gainLeft;
            right[k] = r * gainRight;
        }
    }
}

template <bool Steady>
inline void mixBody(float* __restrict outLeft, float* __restrict outRight, const float* __restrict left,
                    const float* __restrict right, int n, const float* __restrict masterGain,
                    const float* __restrict panLeft, const float* __restrict panRight)
{
    // Element 0 is read before the loop, so the three arrays need at least one element even when n
    // is 0. With Steady set, nothing beyond that element is read.
    const float g0 = masterGain[0], pl0 = panLeft[0], pr0 = panRight[0];
    for (int k = 0; k < n; ++k)
    {
        const float g = Steady ? g0 : masterGain[k];
        // The sample is multiplied by the gain first and the pan second, the order the AVX2 loop
        // keeps too. The product is added to what the output already holds: 0.5 with a gain of 0.5
        // and a pan of 0.5 adds 0.125.
        outLeft[k] += left[k] * g * (Steady ? pl0 : panLeft[k]);
        outRight[k] += right[k] * g * (Steady ? pr0 : panRight[k]);
    }
}

// Turns two run-time null checks into compile-time types. The body receives std::true_type or
// std::false_type objects and uses their ::value as template arguments, so each combination gets
// its own loop. Only gainsLeft is tested; gainsRight has to be given whenever gainsLeft is.
template <typename Body> inline void levelAndGainDispatch(Body body, const float* levels, const double* gainsLeft)
{
    if (levels != nullptr)
    {
        if (gainsLeft != nullptr)
            body(std::true_type {}, std::true_type {});
        else
            body(std::true_type {}, std::false_type {});
    }
    else if (gainsLeft != nullptr)
        body(std::false_type {}, std::true_type {});
    else
        body(std::false_type {}, std::false_type {});
}

void applyLevelAndGainPortable(float* left, float* right, bool mono, int n, const float* levels, float level,
                               const double* gainsLeft, const double* gainsRight, float gainLeft, float gainRight)
{
    levelAndGainDispatch(
        [&](auto lv, auto pf)
        {
            levelAndGainBody<decltype(lv)::value, decltype(pf)::value>(left, right, mono, n, levels, level, gainsLeft,
                                                                       gainsRight, gainLeft, gainRight);
        },
        levels, gainsLeft);
}

void mixPairPortable(float* outLeft, float* outRight, const float* left, const float* right, int n,
                     const float* masterGain, const float* panLeft, const float* panRight, bool steady)
{
    // The choice is made once per block, outside the loop, and each branch has its own
    // instantiation.
    if (steady)
        mixBody<true>(outLeft, outRight, left, right, n, masterGain, panLeft, panRight);
    else
        mixBody<false>(outLeft, outRight, left, right, n, masterGain, panLeft, panRight);
}

#if defined(VORLA_HAVE_AVX2_KERNELS)
VORLA_AVX2 void applyLevelAndGainAvx2(float* left, float* right, bool mono, int n, const float* levels, float level,
                                      const double* gainsLeft, const double* gainsRight, float gainLeft,
                                      float gainRight)
{
    // Only the case with one level and one gain per channel is written with intrinsics. The other
    // three combinations go through the templates that the portable version uses, so their rules
    // live in one place.
    if (levels == nullptr && gainsLeft == nullptr)
    {
        // The common case of a settled note, eight frames at a time.
        const __m256 lv = _mm256_set1_ps(level), gl = _mm256_set1_ps(gainLeft), gr = _mm256_set1_ps(gainRight);
        int k = 0;
        // The condition k + 8 <= n keeps the loads and stores inside the buffers. With n = 20 two
        // passes cover frames 0 to 15 and the body below takes the last 4.
        for (; k + 8 <= n; k += 8)
        {
            const __m256 l = _mm256_mul_ps(_mm256_loadu_ps(left + k), lv);
            // In the mono case right is not read at all, only written, so it may hold anything on
            // entry but must have room for n samples.
            const __m256 r = mono ? l : _mm256_mul_ps(_mm256_loadu_ps(right + k), lv);
            _mm256_storeu_ps(left + k, _mm256_mul_ps(l, gl));
            _mm256_storeu_ps(right + k, _mm256_mul_ps(r, gr));
        }
        // The buffers move on by k and the count shrinks by k. When n is a multiple of eight the
        // count is 0 and the call does nothing.
        levelAndGainBody<false, false>(left + k, right + k, mono, n - k, nullptr, level, nullptr, nullptr, gainLeft,
                                       gainRight);
        return;
    }
    levelAndGainDispatch(
        [&](auto lv, auto pf)
        {
            levelAndGainBody<decltype(lv)::value, decltype(pf)::value>(left, right, mono, n, levels, level, gainsLeft,
                                                                       gainsRight, gainLeft, gainRight);
        },
        levels, gainsLeft);
}

VORLA_AVX2 void mixPairAvx2(float* outLeft, float* outRight, const float* left, const float* right, int n,
                            const float* masterGain, const float* panLeft, const float* panRight, bool steady)
{
    if (steady)
    {
        // Each factor is spread over all eight lanes once. As in mixBody, element 0 of each array
        // has to exist.
        const __m256 g = _mm256_set1_ps(masterGain[0]), pl = _mm256_set1_ps(panLeft[0]),
                     pr = _mm256_set1_ps(panRight[0]);
        int k = 0;
        for (; k + 8 <= n; k += 8)
        {
            // Two separate multiplications and, below, a separate addition give the same roundings
            // as the scalar body. A fused multiply-add, or multiplying gain and pan together
            // beforehand, could change the last bit, and the first frames of a block would then
            // differ from its tail.
            const __m256 l = _mm256_mul_ps(_mm256_mul_ps(_mm256_loadu_ps(left + k), g), pl);
            const __m256 r = _mm256_mul_ps(_mm256_mul_ps(_mm256_loadu_ps(right + k), g), pr);
            _mm256_storeu_ps(outLeft + k, _mm256_add_ps(_mm256_loadu_ps(outLeft + k), l));
            _mm256_storeu_ps(outRight + k, _mm256_add_ps(_mm256_loadu_ps(outRight + k), r));
        }
        // The gain and pan pointers are not moved on by k, because the steady body reads just
        // their first element.
        mixBody<true>(outLeft + k, outRight + k, left + k, right + k, n - k, masterGain, panLeft, panRight);
        return;
    }
    // When gain or pan changes within the block, each frame reads its own values through the
    // shared body.
    mixBody<false>(outLeft, outRight, left, right, n, masterGain, panLeft, panRight);
}
#endif
} // namespace

bool avx2Available()
{
    return kAvx2;
}

// True only when avx2Available() is true as well, because the flag includes kAvx2.
bool avx512Available()
{
    return kAvx512;
}

// Writes p, p + d, p + 2 d and so on, count values in all. There is no AVX-512 version, so a CPU
// with AVX-512 takes the AVX2 one here.
void stepPositions(double* out, double p, double d, int count)
{
#if defined(VORLA_HAVE_AVX2_KERNELS)
    if (kAvx2)
    {
        avx2::stepPositions(out, p, d, count);
        return;
    }
#endif
    portable::stepPositions(out, p, d, count);
}

// The buffers are changed in place. A non-null levels replaces level, and a non-null gainsLeft,
// with gainsRight, replaces the two single gains; the replaced values are then ignored.
void applyLevelAndGain(float* left, float* right, bool mono, int n, const float* levels, float level,
                       const double* gainsLeft, const double* gainsRight, float gainLeft, float gainRight)
{
#if defined(VORLA_HAVE_AVX2_KERNELS)
    if (kAvx2)
    {
        applyLevelAndGainAvx2(left, right, mono, n, levels, level, gainsLeft, gainsRight, gainLeft, gainRight);
        return;
    }
#endif
    applyLevelAndGainPortable(left, right, mono, n, levels, level, gainsLeft, gainsRight, gainLeft, gainRight);
}

// Adds to the output buffers and does not clear them, so several calls pile up in the same pair.
// With steady set, the first gain and pan values hold for all n frames, and later elements are
// ignored.
void mixPair(float* outLeft, float* outRight, const float* left, const float* right, int n, const float* masterGain,
             const float* panLeft, const float* panRight, bool steady)
{
#if defined(VORLA_HAVE_AVX2_KERNELS)
    if (kAvx2)
    {
        mixPairAvx2(outLeft, outRight, left, right, n, masterGain, panLeft, panRight, steady);
        return;
    }
#endif
    mixPairPortable(outLeft, outRight, left, right, n, masterGain, panLeft, panRight, steady);
}

#if defined(VORLA_HAVE_AVX2_KERNELS)
namespace avx2
{
namespace
{
// interpolate() on eight lanes: the same operations in the same order.
template <int Quality>
VORLA_AVX2 inline __m256 lanes(__m256 x, __m256 ym1, __m256 y0, __m256 y1, __m256 y2)
{
    if constexpr (Quality == 0)
    {
        (void)ym1;
        (void)y2;
        // A straight line from y0 to y1, with x as the fraction of the way: y0 = 2, y1 = 4 and x =
        // 0.25 give 2.5. The outer two neighbours are not used, though they are loaded all the
        // same.
        return _mm256_add_ps(y0, _mm256_mul_ps(_mm256_sub_ps(y1, y0), x));
    }
    else if constexpr (Quality == 1)
    {
        // A cubic through y0 at x = 0 and y1 at x = 1, whose slopes there come from the neighbours
        // on either side. For the neighbours 0, 0, 1, 0 the coefficients are c1 = 0.5, c2 = 2 and
        // c3 = -1.5, and x = 0.5 gives 0.5625.
        const __m256 half = _mm256_set1_ps(0.5f);
        const __m256 c1 = _mm256_mul_ps(_mm256_sub_ps(y1, ym1), half); // halving is exact
        const __m256 c2 = _mm256_sub_ps(_mm256_add_ps(_mm256_sub_ps(ym1, _mm256_mul_ps(_mm256_set1_ps(2.5f), y0)),
                                                      _mm256_mul_ps(_mm256_set1_ps(2.0f), y1)),
                                        _mm256_mul_ps(half, y2));
        const __m256 c3 = _mm256_add_ps(_mm256_mul_ps(half, _mm256_sub_ps(y2, ym1)),
                                        _mm256_mul_ps(_mm256_set1_ps(1.5f), _mm256_sub_ps(y0, y1)));
        // The polynomial is evaluated from the highest power inward. Regrouping the terms would be
        // the same algebra but could round differently from the other versions.
        return _mm256_add_ps(
            _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(c3, x), c2), x), c1), x), y0);
    }
    else
    {
        // x is measured from the middle between y0 and y1, so z runs from -0.5 to 0.5. Unlike the
        // two cases above, this polynomial does not return y0 at x = 0: with y0 = 1 and the others
        // 0 it gives about 0.592. That is why the callers put y0 in themselves for whole
        // positions.
        const __m256 z = _mm256_sub_ps(x, _mm256_set1_ps(0.5f));
        // Sums feed the even powers of z and differences the odd ones. Reversing the four
        // neighbours and changing the sign of z therefore gives the same value, so the curve
        // treats both directions alike.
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

// Eight int16 values as floats, unscaled. Scaling by 1/32768 is exact (a
// power of two), so the kernels interpolate the integers and scale the
// result: every rounding is the one of the scaled values.
VORLA_AVX2 inline __m256 widen(__m128i v)
{
    // The first step extends the sign, so -1 stays -1. Every int16 value fits a float exactly, so
    // no rounding happens here.
    return _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(v));
}

// One neighbour of several frames per register. y0 is the frame at the truncated position, ym1 the
// one before it, y1 and y2 the two after. A stereo register holds four frames as left and right
// pairs, a mono one holds eight frames.
struct Four
{
    __m256 ym1, y0, y1, y2;
};

// The four neighbours of four stereo frames, lanes (f0 L, f0 R, f1 L, f1 R,
// f2 L, f2 R, f3 L, f3 R); at[k] points at frame k's first neighbour.
VORLA_AVX2 inline Four gatherStereo(const int16_t* const at[4])
{
    // Each load holds one frame's neighbours as four (left, right) words.
    const __m128i q0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at[0]));
    const __m128i q1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at[1]));
    const __m128i q2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at[2]));
    const __m128i q3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at[3]));
    // A 4 by 4 transpose of 32-bit units, each of them one left and right pair. t0 holds ym1 of f0
    // and f1, then y0 of f0 and f1; joining the low halves of t0 and t1 gives ym1 of all four
    // frames.
    const __m128i t0 = _mm_unpacklo_epi32(q0, q1), t1 = _mm_unpacklo_epi32(q2, q3);
    const __m128i t2 = _mm_unpackhi_epi32(q0, q1), t3 = _mm_unpackhi_epi32(q2, q3);
    return { widen(_mm_unpacklo_epi64(t0, t1)), widen(_mm_unpackhi_epi64(t0, t1)), widen(_mm_unpacklo_epi64(t2, t3)),
             widen(_mm_unpackhi_epi64(t2, t3)) };
}

VORLA_AVX2 inline Four gatherStereo(const float* const at[4])
{
    // Each load holds one frame's neighbours as four (left, right) pairs.
    const __m256 f0 = _mm256_loadu_ps(at[0]), f1 = _mm256_loadu_ps(at[1]);
    const __m256 f2 = _mm256_loadu_ps(at[2]), f3 = _mm256_loadu_ps(at[3]);
    // The unpack instructions work inside each 128-bit half. Putting f0 beside f2 and f1 beside f3
    // first makes the result come out as f0, f1, f2, f3. 0x20 joins the low halves (ym1 and y0),
    // 0x31 the high ones (y1 and y2). Seen as doubles, a left and right pair moves as one unit.
    const __m256d p0 = _mm256_castps_pd(_mm256_permute2f128_ps(f0, f2, 0x20));
    const __m256d p1 = _mm256_castps_pd(_mm256_permute2f128_ps(f1, f3, 0x20));
    const __m256d q0 = _mm256_castps_pd(_mm256_permute2f128_ps(f0, f2, 0x31));
    const __m256d q1 = _mm256_castps_pd(_mm256_permute2f128_ps(f1, f3, 0x31));
    return { _mm256_castpd_ps(_mm256_unpacklo_pd(p0, p1)), _mm256_castpd_ps(_mm256_unpackhi_pd(p0, p1)),
             _mm256_castpd_ps(_mm256_unpacklo_pd(q0, q1)), _mm256_castpd_ps(_mm256_unpackhi_pd(q0, q1)) };
}

// The neighbours of two mono frames, one frame per half.
VORLA_AVX2 inline __m128i pair(const int16_t* a, const int16_t* b)
{
    // Two 64-bit loads read exactly four samples from each address. A full 128-bit load would
    // reach four samples past the last neighbour.
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(b)));
}

VORLA_AVX2 inline __m256 pair(const float* a, const float* b)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(a)), _mm_loadu_ps(b), 1);
}

// The four neighbours of eight mono frames, lanes f0 .. f7.
VORLA_AVX2 inline Four gatherMono(const int16_t* const at[8])
{
    const __m128i a = pair(at[0], at[1]), b = pair(at[2], at[3]), c = pair(at[4], at[5]), d = pair(at[6], at[7]);
    // The interleaving takes three rounds. t0 starts f0, f2 and t1 starts f1, f3, so u0 holds ym1
    // of f0 to f3 followed by their y0. u2 holds the same for f4 to f7, and joining the low halves
    // of u0 and u2 gives ym1 in frame order.
    const __m128i t0 = _mm_unpacklo_epi16(a, b), t1 = _mm_unpackhi_epi16(a, b);
    const __m128i t2 = _mm_unpacklo_epi16(c, d), t3 = _mm_unpackhi_epi16(c, d);
    const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
    const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
    return { widen(_mm_unpacklo_epi64(u0, u2)), widen(_mm_unpackhi_epi64(u0, u2)), widen(_mm_unpacklo_epi64(u1, u3)),
             widen(_mm_unpackhi_epi64(u1, u3)) };
}

VORLA_AVX2 inline Four gatherMono(const float* const at[8])
{
    // Here frames four apart share a register, unlike the int16 version, because the 256-bit
    // unpacks treat each half separately: the low half yields f0 to f3 and the high half f4 to f7.
    const __m256 a = pair(at[0], at[4]), b = pair(at[1], at[5]), c = pair(at[2], at[6]), d = pair(at[3], at[7]);
    const __m256d t0 = _mm256_castps_pd(_mm256_unpacklo_ps(a, b)), t1 = _mm256_castps_pd(_mm256_unpacklo_ps(c, d));
    const __m256d t2 = _mm256_castps_pd(_mm256_unpackhi_ps(a, b)), t3 = _mm256_castps_pd(_mm256_unpackhi_ps(c, d));
    return { _mm256_castpd_ps(_mm256_unpacklo_pd(t0, t1)), _mm256_castpd_ps(_mm256_unpackhi_pd(t0, t1)),
             _mm256_castpd_ps(_mm256_unpacklo_pd(t2, t3)), _mm256_castpd_ps(_mm256_unpackhi_pd(t2, t3)) };
}

// Four positions: their whole frames relative to base (into rel), their
// fractions as floats, and a mask of the positions on a whole frame (all
// bits of the position's 64-bit lane).
struct Reads
{
    // The whole part is taken off in double before narrowing. A float has 24 significant bits, so
    // a position such as 16777216.5 would lose its half if it were converted first.
    __m128 fraction;
    __m256d whole;
};

// Four 32-bit indexes of a register, two at a time.
VORLA_AVX2 inline void indexesOf(__m128i v, int64_t* out)
{
    // Moving two indexes at once needs fewer transfers than taking them out one by one. The values
    // 5 and 7 arrive as 0x0000000700000005 and split into 5 and 7. Both halves are widened without
    // sign, so an index must not be negative: -1 would turn into 4294967295.
    const auto low = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
    const auto high = static_cast<uint64_t>(_mm_extract_epi64(v, 1));
    out[0] = static_cast<uint32_t>(low);
    out[1] = static_cast<int64_t>(low >> 32);
    out[2] = static_cast<uint32_t>(high);
    out[3] = static_cast<int64_t>(high >> 32);
}

VORLA_AVX2 inline Reads readsOf(const double* positions, __m256d base, int64_t* rel)
{
    const __m256d p = _mm256_loadu_pd(positions);
    // For positions at or above zero this is the frame at or below p. The distance from base goes
    // through a 32-bit integer further down, so a position has to lie less than 2^31 frames beyond
    // base.
    const __m256d w = _mm256_round_pd(p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    // p - base is exact (base is a whole frame at or below p), and so is
    // its truncation, trunc(p) - base.
    indexesOf(_mm256_cvttpd_epi32(_mm256_sub_pd(p, base)), rel);
    return { _mm256_cvtpd_ps(_mm256_sub_pd(p, w)), _mm256_cmp_pd(p, w, _CMP_EQ_OQ) };
}

// origin points one frame before base: the first neighbour is loaded at origin + rel * 2 and the
// second is the frame at the position. Samples must be readable from the frame before base up to
// two frames after the highest truncated position.
template <int Quality, typename T>
VORLA_AVX2 void stereo(const T* origin, int64_t base, const double* positions, int n, float* left, float* right)
{
    const __m256d baseLanes = _mm256_set1_pd(static_cast<double>(base));
    // duplicate gives both channels of a frame the same fraction, and split later undoes the
    // interleaving: lanes 0, 2, 4, 6 are the lefts and 1, 3, 5, 7 the rights.
    const __m256i duplicate = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i split = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    int k = 0;
    for (; k + 4 <= n; k += 4)
    {
        int64_t rel[4];
        const Reads r = readsOf(positions + k, baseLanes, rel);
        // Samples are interleaved, so a frame takes two elements. Positions 10.25 and 12.5 with
        // base 10 give rel 0 and 2, and so the offsets 0 and 4.
        const T* const at[4] = { origin + rel[0] * 2, origin + rel[1] * 2, origin + rel[2] * 2, origin + rel[3] * 2 };
        const Four f = gatherStereo(at);
        // The cast leaves the upper half undefined, which does no harm because duplicate picks
        // from lanes 0 to 3. The whole mask needs no such step: its 64-bit lane per frame already
        // covers the left and right floats.
        const __m256 x = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(r.fraction), duplicate);
        // A frame on a whole position reads that frame.
        __m256 v = _mm256_blendv_ps(lanes<Quality>(x, f.ym1, f.y0, f.y1, f.y2), f.y0, _mm256_castpd_ps(r.whole));
        // Scaling comes after the blend, so a frame taken straight from y0 is scaled too: -32768
        // becomes -1. Float samples are used as they are.
        if constexpr (std::is_same_v<T, int16_t>)
            v = _mm256_mul_ps(v, _mm256_set1_ps(1.0f / 32768.0f));
        v = _mm256_permutevar8x32_ps(v, split); // lefts, then rights
        _mm_storeu_ps(left + k, _mm256_castps256_ps128(v));
        _mm_storeu_ps(right + k, _mm256_extractf128_ps(v, 1));
    }
    // Takes the last zero to three frames. Positions count from the same zero as base, so origin
    // and base stay as they are and only positions and outputs move on.
    portable::interpolate<Quality, T, 2>(origin, base, positions + k, n - k, left + k, right + k);
}

template <int Quality, typename T>
VORLA_AVX2 void mono(const T* origin, int64_t base, const double* positions, int n, float* out)
{
    const __m256d baseLanes = _mm256_set1_pd(static_cast<double>(base));
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        int64_t rel[8];
        // Eight frames need two registers of double positions; the second four indexes go behind
        // the first four in rel.
        const Reads a = readsOf(positions + k, baseLanes, rel);
        const Reads b = readsOf(positions + k + 4, baseLanes, rel + 4);
        const T* const at[8] = { origin + rel[0], origin + rel[1], origin + rel[2], origin + rel[3],
                                 origin + rel[4], origin + rel[5], origin + rel[6], origin + rel[7] };
        const Four f = gatherMono(at);
        const __m256 x = _mm256_insertf128_ps(_mm256_castps128_ps256(a.fraction), b.fraction, 1);
        // The whole-frame masks of frames 0-3 and 4-7, one 32-bit lane each.
        const __m256 halves = _mm256_shuffle_ps(_mm256_castpd_ps(a.whole), _mm256_castpd_ps(b.whole),
                                                _MM_SHUFFLE(2, 0, 2, 0)); // f0 f1 f4 f5 | f2 f3 f6 f7
        // The shuffle leaves the pairs as f0 f1, f4 f5, f2 f3, f6 f7. Swapping the middle two
        // restores frame order, so that each mask lane stands over its own sample.
        const __m256 whole =
            _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(halves), _MM_SHUFFLE(3, 1, 2, 0)));
        __m256 v = _mm256_blendv_ps(lanes<Quality>(x, f.ym1, f.y0, f.y1, f.y2), f.y0, whole);
        if constexpr (std::is_same_v<T, int16_t>)
            v = _mm256_mul_ps(v, _mm256_set1_ps(1.0f / 32768.0f));
        _mm256_storeu_ps(out + k, v);
    }
    // With one channel there is no right output, so null is passed for it.
    portable::interpolate<Quality, T, 1>(origin, base, positions + k, n - k, out + k, nullptr);
}
} // namespace

template <int Quality, typename T, int Channels>
void interpolate(const T* origin, int64_t base, const double* positions, int n, float* left, float* right)
{
    if constexpr (Channels == 2)
        stereo<Quality, T>(origin, base, positions, n, left, right);
    else
        mono<Quality, T>(origin, base, positions, n, left);
}

VORLA_AVX2 void stepPositions(double* out, double p, double d, int count)
{
    // Every p + j d of the stretch is exact, and so is each as the one eight
    // frames before plus 8 d (two chains of additions, so that they overlap).
    const __m256d steps = _mm256_mul_pd(_mm256_setr_pd(0.0, 1.0, 2.0, 3.0), _mm256_set1_pd(d));
    __m256d low = _mm256_add_pd(_mm256_set1_pd(p), steps);
    __m256d high = _mm256_add_pd(_mm256_set1_pd(p + 4.0 * d), steps);
    const __m256d eight = _mm256_set1_pd(8.0 * d);
    int j = 0;
    for (; j + 8 <= count; j += 8)
    {
        _mm256_storeu_pd(out + j, low);
        _mm256_storeu_pd(out + j + 4, high);
        low = _mm256_add_pd(low, eight);
        high = _mm256_add_pd(high, eight);
    }
    // Because the sums are exact, p + j * d is the very value the chains would have reached. With
    // count = 11 in the example above, j is 8 and the last three positions start at 14.
    portable::stepPositions(out + j, p + j * d, d, count - j);
}
} // namespace avx2

namespace avx512
{
namespace
{
// The AVX2 function of the same name on sixteen lanes. A change to a coefficient or to the order
// of operations has to be made in both and in the portable code, or the frames of one block would
// differ by the loop that happened to compute them.
template <int Quality>
VORLA_AVX512 inline __m512 lanes(__m512 x, __m512 ym1, __m512 y0, __m512 y1, __m512 y2)
{
    if constexpr (Quality == 0)
    {
        (void)ym1;
        (void)y2;
        return _mm512_add_ps(y0, _mm512_mul_ps(_mm512_sub_ps(y1, y0), x));
    }
    else if constexpr (Quality == 1)
    {
        const __m512 half = _mm512_set1_ps(0.5f);
        const __m512 c1 = _mm512_mul_ps(_mm512_sub_ps(y1, ym1), half); // halving is exact
        const __m512 c2 = _mm512_sub_ps(_mm512_add_ps(_mm512_sub_ps(ym1, _mm512_mul_ps(_mm512_set1_ps(2.5f), y0)),
                                                      _mm512_mul_ps(_mm512_set1_ps(2.0f), y1)),
                                        _mm512_mul_ps(half, y2));
        const __m512 c3 = _mm512_add_ps(_mm512_mul_ps(half, _mm512_sub_ps(y2, ym1)),
                                        _mm512_mul_ps(_mm512_set1_ps(1.5f), _mm512_sub_ps(y0, y1)));
        return _mm512_add_ps(
            _mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(c3, x), c2), x), c1), x), y0);
    }
    else
    {
        // The same centring as on eight lanes; here too the callers must replace the result by y0
        // on whole positions.
        const __m512 z = _mm512_sub_ps(x, _mm512_set1_ps(0.5f));
        const __m512 even1 = _mm512_add_ps(y1, y0), odd1 = _mm512_sub_ps(y1, y0);
        const __m512 even2 = _mm512_add_ps(y2, ym1), odd2 = _mm512_sub_ps(y2, ym1);
        const __m512 c0 = _mm512_add_ps(_mm512_mul_ps(even1, _mm512_set1_ps(0.45868972f)),
                                        _mm512_mul_ps(even2, _mm512_set1_ps(0.04131402f)));
        const __m512 c1 = _mm512_add_ps(_mm512_mul_ps(odd1, _mm512_set1_ps(0.48068026f)),
                                        _mm512_mul_ps(odd2, _mm512_set1_ps(0.17577925f)));
        const __m512 c2 = _mm512_add_ps(_mm512_mul_ps(even1, _mm512_set1_ps(-0.246185f)),
                                        _mm512_mul_ps(even2, _mm512_set1_ps(0.24614027f)));
        const __m512 c3 = _mm512_add_ps(_mm512_mul_ps(odd1, _mm512_set1_ps(-0.36030924f)),
                                        _mm512_mul_ps(odd2, _mm512_set1_ps(0.10174986f)));
        return _mm512_add_ps(
            _mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(c3, z), c2), z), c1), z), c0);
    }
}

// As in the AVX2 part but twice as wide: eight stereo frames as left and right pairs, or sixteen
// mono frames.
struct Four
{
    __m512 ym1, y0, y1, y2;
};

VORLA_AVX512 inline __m512 widen(__m256i v)
{
    return _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(v));
}

VORLA_AVX512 inline __m256i pairOf(const int16_t* a, const int16_t* b)
{
    // The cast leaves the upper half undefined until the insert fills it with the second frame.
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), 1);
}

// The four neighbours of eight stereo frames, lanes (f0 L, f0 R, ..., f7 L,
// f7 R); at[k] points at frame k's first neighbour.
VORLA_AVX512 inline Four gatherStereo(const int16_t* const at[8])
{
    // Each 128-bit half holds one frame's neighbours as four (left, right)
    // words: frames 0-3 in the low halves, 4-7 in the high ones.
    const __m256i a = pairOf(at[0], at[4]), b = pairOf(at[1], at[5]), c = pairOf(at[2], at[6]),
                  d = pairOf(at[3], at[7]);
    // The transpose of the AVX2 version, done in both 128-bit halves at once. Since frames four
    // apart share a register, the low half gives f0 to f3 and the high half f4 to f7, and widening
    // keeps that order.
    const __m256i t0 = _mm256_unpacklo_epi32(a, b), t1 = _mm256_unpacklo_epi32(c, d);
    const __m256i t2 = _mm256_unpackhi_epi32(a, b), t3 = _mm256_unpackhi_epi32(c, d);
    return { widen(_mm256_unpacklo_epi64(t0, t1)), widen(_mm256_unpackhi_epi64(t0, t1)),
             widen(_mm256_unpacklo_epi64(t2, t3)), widen(_mm256_unpackhi_epi64(t2, t3)) };
}

VORLA_AVX512 inline __m512d pairOf(const float* a, const float* b)
{
    // The result is typed as doubles so that the shuffles that follow move a left and right pair
    // as one unit.
    return _mm512_castps_pd(
        _mm512_insertf32x8(_mm512_castps256_ps512(_mm256_loadu_ps(a)), _mm256_loadu_ps(b), 1));
}

VORLA_AVX512 inline Four gatherStereo(const float* const at[8])
{
    // Each 256-bit half holds one frame's neighbours as four (left, right)
    // pairs, seen as doubles.
    const __m512d a = pairOf(at[0], at[2]), b = pairOf(at[1], at[3]), c = pairOf(at[4], at[6]),
                  d = pairOf(at[5], at[7]);
    const __m512d t0 = _mm512_unpacklo_pd(a, b), t1 = _mm512_unpacklo_pd(c, d); // y-1 and y1 pairs
    const __m512d t2 = _mm512_unpackhi_pd(a, b), t3 = _mm512_unpackhi_pd(c, d); // y0 and y2 pairs
    // t0 holds, by 128-bit quarter, ym1 of f0 and f1, y1 of f0 and f1, ym1 of f2 and f3, y1 of f2
    // and f3. 0x88 takes quarters 0 and 2 of both sources, which is ym1 (or y0) of f0 to f7; 0xDD
    // takes quarters 1 and 3, which is y1 (or y2).
    return { _mm512_castpd_ps(_mm512_shuffle_f64x2(t0, t1, 0x88)), _mm512_castpd_ps(_mm512_shuffle_f64x2(t2, t3, 0x88)),
             _mm512_castpd_ps(_mm512_shuffle_f64x2(t0, t1, 0xDD)),
             _mm512_castpd_ps(_mm512_shuffle_f64x2(t2, t3, 0xDD)) };
}

template <int Quality, typename T>
VORLA_AVX512 void stereo(const T* origin, int64_t base, const double* positions, int n, float* left, float* right)
{
    const __m512d baseLanes = _mm512_set1_pd(static_cast<double>(base));
    const __m512i duplicate = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
    const __m512i split = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        const __m512d p = _mm512_loadu_pd(positions + k);
        // The upper four bits of the control value give the number of binary places to keep. They
        // are zero here, so this truncates to whole frames as the AVX2 code does.
        const __m512d w = _mm512_roundscale_pd(p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        // p - base is exact (base is a whole frame at or below p), and so is
        // its truncation, trunc(p) - base.
        const __m256i rel = _mm512_cvttpd_epi32(_mm512_sub_pd(p, baseLanes));
        int64_t at[8];
        // indexesOf takes four indexes, so the eight are split into two halves. Its rule applies
        // here as well: no position may lie below base.
        avx2::indexesOf(_mm256_castsi256_si128(rel), at);
        avx2::indexesOf(_mm256_extracti128_si256(rel, 1), at + 4);
        const T* const frames[8] = { origin + at[0] * 2, origin + at[1] * 2, origin + at[2] * 2, origin + at[3] * 2,
                                     origin + at[4] * 2, origin + at[5] * 2, origin + at[6] * 2, origin + at[7] * 2 };
        const Four f = gatherStereo(frames);
        const __m512 x = _mm512_permutexvar_ps(duplicate, _mm512_castps256_ps512(_mm512_cvtpd_ps(_mm512_sub_pd(p, w))));
        // A frame on a whole position reads that frame: both lanes of it.
        const __mmask16 whole = _mm512_movepi32_mask(_mm512_movm_epi64(_mm512_cmp_pd_mask(p, w, _CMP_EQ_OQ)));
        // The comparison yields one bit per position, while a stereo frame fills two lanes. Going
        // through 64-bit lanes doubles each bit: if only frame 1 is whole, 0b10 becomes 0b1100. A
        // set bit selects y0.
        __m512 v = _mm512_mask_blend_ps(whole, lanes<Quality>(x, f.ym1, f.y0, f.y1, f.y2), f.y0);
        if constexpr (std::is_same_v<T, int16_t>)
            v = _mm512_mul_ps(v, _mm512_set1_ps(1.0f / 32768.0f));
        v = _mm512_permutexvar_ps(split, v); // lefts, then rights
        _mm256_storeu_ps(left + k, _mm512_castps512_ps256(v));
        _mm256_storeu_ps(right + k, _mm512_extractf32x8_ps(v, 1));
    }
    // At most seven frames are left. With n = 15 this loop does eight, the AVX2 loop four and the
    // portable code three.
    avx2::interpolate<Quality, T, 2>(origin, base, positions + k, n - k, left + k, right + k);
}

// The neighbours of two mono frames, one frame per 64-bit half.
VORLA_AVX512 inline __m128i twoFrames(const int16_t* a, const int16_t* b)
{
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(b)));
}

// Frames k and k + 1 in the low half, k + 8 and k + 9 in the high one.
VORLA_AVX512 inline __m256i fourFrames(const int16_t* const at[16], int k)
{
    // Called with k = 0, 2, 4 and 6, which together cover all sixteen frames. Keeping frames eight
    // apart in one register suits the unpacks below, which do not cross the 128-bit halves.
    return _mm256_inserti128_si256(_mm256_castsi128_si256(twoFrames(at[k], at[k + 1])),
                                   twoFrames(at[k + 8], at[k + 9]), 1);
}

// The four neighbours of sixteen mono frames, lanes f0 .. f15.
VORLA_AVX512 inline Four gatherMono(const int16_t* const at[16])
{
    const __m256i a = fourFrames(at, 0), b = fourFrames(at, 2), c = fourFrames(at, 4), d = fourFrames(at, 6);
    // The three rounds of the eight-frame version, run in both halves at once: the low half sorts
    // f0 to f7, the high half f8 to f15.
    const __m256i t0 = _mm256_unpacklo_epi16(a, b), t1 = _mm256_unpackhi_epi16(a, b);
    const __m256i t2 = _mm256_unpacklo_epi16(c, d), t3 = _mm256_unpackhi_epi16(c, d);
    const __m256i u0 = _mm256_unpacklo_epi16(t0, t1), u1 = _mm256_unpackhi_epi16(t0, t1);
    const __m256i u2 = _mm256_unpacklo_epi16(t2, t3), u3 = _mm256_unpackhi_epi16(t2, t3);
    return { widen(_mm256_unpacklo_epi64(u0, u2)), widen(_mm256_unpackhi_epi64(u0, u2)),
             widen(_mm256_unpacklo_epi64(u1, u3)), widen(_mm256_unpackhi_epi64(u1, u3)) };
}

VORLA_AVX512 inline __m512 fourFrames(const float* a, const float* b, const float* c, const float* d)
{
    // Each insert fills one further 128-bit quarter; the quarters left undefined by the cast have
    // all been written by the last insert.
    __m512 v = _mm512_castps128_ps512(_mm_loadu_ps(a));
    v = _mm512_insertf32x4(v, _mm_loadu_ps(b), 1);
    v = _mm512_insertf32x4(v, _mm_loadu_ps(c), 2);
    return _mm512_insertf32x4(v, _mm_loadu_ps(d), 3);
}

VORLA_AVX512 inline Four gatherMono(const float* const at[16])
{
    // Each register takes every fourth frame, since the unpacks work inside a quarter. Quarter 0
    // then yields f0 to f3, quarter 1 f4 to f7, and so on up to f15.
    const __m512 a = fourFrames(at[0], at[4], at[8], at[12]), b = fourFrames(at[1], at[5], at[9], at[13]);
    const __m512 c = fourFrames(at[2], at[6], at[10], at[14]), d = fourFrames(at[3], at[7], at[11], at[15]);
    const __m512d t0 = _mm512_castps_pd(_mm512_unpacklo_ps(a, b)), t1 = _mm512_castps_pd(_mm512_unpacklo_ps(c, d));
    const __m512d t2 = _mm512_castps_pd(_mm512_unpackhi_ps(a, b)), t3 = _mm512_castps_pd(_mm512_unpackhi_ps(c, d));
    return { _mm512_castpd_ps(_mm512_unpacklo_pd(t0, t1)), _mm512_castpd_ps(_mm512_unpackhi_pd(t0, t1)),
             _mm512_castpd_ps(_mm512_unpacklo_pd(t2, t3)), _mm512_castpd_ps(_mm512_unpackhi_pd(t2, t3)) };
}

template <int Quality, typename T>
VORLA_AVX512 void mono(const T* origin, int64_t base, const double* positions, int n, float* out)
{
    const __m512d baseLanes = _mm512_set1_pd(static_cast<double>(base));
    int k = 0;
    for (; k + 16 <= n; k += 16)
    {
        // Sixteen float results need two registers of eight double positions; p0 covers the first
        // eight frames and p1 the rest.
        const __m512d p0 = _mm512_loadu_pd(positions + k), p1 = _mm512_loadu_pd(positions + k + 8);
        const __m512d w0 = _mm512_roundscale_pd(p0, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m512d w1 = _mm512_roundscale_pd(p1, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256i rel0 = _mm512_cvttpd_epi32(_mm512_sub_pd(p0, baseLanes));
        const __m256i rel1 = _mm512_cvttpd_epi32(_mm512_sub_pd(p1, baseLanes));
        int64_t rel[16];
        // Each call writes four entries, so the offsets 0, 4, 8 and 12 keep the indexes in frame
        // order.
        avx2::indexesOf(_mm256_castsi256_si128(rel0), rel);
        avx2::indexesOf(_mm256_extracti128_si256(rel0, 1), rel + 4);
        avx2::indexesOf(_mm256_castsi256_si128(rel1), rel + 8);
        avx2::indexesOf(_mm256_extracti128_si256(rel1, 1), rel + 12);
        const T* at[16];
        for (int j = 0; j < 16; ++j)
            at[j] = origin + rel[j];
        const Four f = gatherMono(at);
        const __m512 x = _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(_mm512_sub_pd(p0, w0))),
                                            _mm512_cvtpd_ps(_mm512_sub_pd(p1, w1)), 1);
        // A frame on a whole position reads that frame.
        const __mmask16 whole =
            _mm512_kunpackb(_mm512_cmp_pd_mask(p1, w1, _CMP_EQ_OQ), _mm512_cmp_pd_mask(p0, w0, _CMP_EQ_OQ));
        // The first argument of _mm512_kunpackb goes to the upper eight bits. Frames 8 to 15 are
        // therefore named first in the mask above, and bit j belongs to frame j.
        __m512 v = _mm512_mask_blend_ps(whole, lanes<Quality>(x, f.ym1, f.y0, f.y1, f.y2), f.y0);
        if constexpr (std::is_same_v<T, int16_t>)
            v = _mm512_mul_ps(v, _mm512_set1_ps(1.0f / 32768.0f));
        _mm512_storeu_ps(out + k, v);
    }
    // At most fifteen frames are left: with n = 31 this loop does sixteen, the AVX2 loop eight and
    // the portable code seven.
    avx2::interpolate<Quality, T, 1>(origin, base, positions + k, n - k, out + k, nullptr);
}
} // namespace

template <int Quality, typename T, int Channels>
void interpolate(const T* origin, int64_t base, const double* positions, int n, float* left, float* right)
{
    // right is not touched when Channels is 1, so it may be null then.
    if constexpr (Channels == 2)
        stereo<Quality, T>(origin, base, positions, n, left, right);
    else
        mono<Quality, T>(origin, base, positions, n, left);
}
} // namespace avx512
#endif

template <int Quality, typename T, int Channels>
void interpolate(const T* origin, int64_t base, const double* positions, int n, float* left, float* right)
{
#if defined(VORLA_HAVE_AVX2_KERNELS)
    // The widest version is tried first. kAvx512 implies kAvx2, so with the tests the other way
    // round the AVX-512 branch would not be reached.
    if (kAvx512)
    {
        avx512::interpolate<Quality, T, Channels>(origin, base, positions, n, left, right);
        return;
    }
    if (kAvx2)
    {
        avx2::interpolate<Quality, T, Channels>(origin, base, positions, n, left, right);
        return;
    }
#endif
    portable::interpolate<Quality, T, Channels>(origin, base, positions, n, left, right);
}

// The template bodies are in this source file, so code elsewhere can link only to the combinations
// instantiated here. Another sample type or quality needs its own line in the list below.
#define VORLA_INSTANTIATE(Q, T, C)                                                                                    \
    template void interpolate<Q, T, C>(const T*, int64_t, const double*, int, float*, float*);
#if defined(VORLA_HAVE_AVX2_KERNELS)
// Also instantiates both vector versions, so that each exists under its own name beside the one
// that dispatches.
#define VORLA_INSTANTIATE_ALL(Q, T, C)                                                                                \
    VORLA_INSTANTIATE(Q, T, C)                                                                                        \
    template void avx2::interpolate<Q, T, C>(const T*, int64_t, const double*, int, float*, float*);                  \
    template void avx512::interpolate<Q, T, C>(const T*, int64_t, const double*, int, float*, float*);
#else
#define VORLA_INSTANTIATE_ALL(Q, T, C) VORLA_INSTANTIATE(Q, T, C)
#endif
// Three qualities, two sample types and one or two channels make twelve combinations.
VORLA_INSTANTIATE_ALL(0, int16_t, 1)
VORLA_INSTANTIATE_ALL(1, int16_t, 1)
VORLA_INSTANTIATE_ALL(2, int16_t, 1)
VORLA_INSTANTIATE_ALL(0, int16_t, 2)
VORLA_INSTANTIATE_ALL(1, int16_t, 2)
VORLA_INSTANTIATE_ALL(2, int16_t, 2)
VORLA_INSTANTIATE_ALL(0, float, 1)
VORLA_INSTANTIATE_ALL(1, float, 1)
VORLA_INSTANTIATE_ALL(2, float, 1)
VORLA_INSTANTIATE_ALL(0, float, 2)
VORLA_INSTANTIATE_ALL(1, float, 2)
VORLA_INSTANTIATE_ALL(2, float, 2)
} // namespace block_kernels
