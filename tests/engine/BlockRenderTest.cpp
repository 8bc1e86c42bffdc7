/*
 * Holds the block renderer to plain one-frame arithmetic, on random input from fixed seeds so that
 * a failure can be repeated. The first four tests take single stages: the interpolation kernels,
 * level and gain with mixing, exact position sums, and runs of positions with loop wraps. They
 * call the block function for a stretch of frames, then replay that stretch frame by frame and
 * compare. The last test plays a whole scene through an instrument at several block lengths and
 * compares the outputs. Comparisons use exact values or bits, because a tolerance would hide the
 * very differences looked for.
 */
#include "engine/BlockKernels.h"
#include "engine/VoiceBlock.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace engine_test;

// A voice renders through one path, in stages over blocks of frames. Every
// stage gives per frame what the frame-by-frame rules give, so the SIMD
// kernels equal the one-frame reference bit for bit, the positions computed
// a stretch at a time equal the ones stepped frame by frame, and a render
// does not depend on the length of the blocks it is asked for.

namespace
{
// Compares the representation and not the value: unlike ==, it tells 0.0f from -0.0f and accepts
// two NaNs with the same bits.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Both sample types start from the same range of integers; as float, 16384 becomes 0.75 and -32768
// becomes -1.5.
template <typename T> std::vector<T> randomData(size_t values, std::mt19937& random)
{
    std::vector<T> data(values);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    for (T& v : data)
    {
        const int raw = sample(random);
        if constexpr (std::is_same_v<T, int16_t>)
            v = static_cast<int16_t>(raw);
        else
            v = static_cast<float>(raw) / 32768.0f * 1.5f; // float data may pass full scale
    }
    return data;
}

// Rising positions over the data: steps of every size a note may take, some
// landing on whole frames.
std::vector<double> risingPositions(int n, double first, std::mt19937& random)
{
    std::uniform_real_distribution<double> stepOf(0.05, 3.0);
    std::vector<double> p(static_cast<size_t>(n));
    double at = first;
    const double step = stepOf(random);
    for (int k = 0; k < n; ++k)
    {
        p[static_cast<size_t>(k)] = at;
        // Now and then a whole frame, or a fraction just off one.
        const int kind = static_cast<int>(random() % 16);
        // From 5.3 this lands on 6.0, which is read without interpolation. The next branch lands
        // on the smallest double above 6.0, whose tiny fraction still takes the interpolating
        // path.
        if (kind == 0)
            at = std::floor(at + 1.0);
        else if (kind == 1)
            at = std::nextafter(std::floor(at + 1.0), 1e300);
        else
            at += step;
    }
    return p;
}

// Compares in a chain: the portable kernel against the one-frame read, then each SIMD kernel the
// processor has against the portable result, which ties it to the reference too. A failed ASSERT
// leaves only this function, so the caller goes on with its next combination.
template <int Quality, typename T, int Channels> void checkKernel(std::mt19937& random)
{
    const std::vector<T> data = randomData<T>(4000 * Channels, random);
    for (int round = 0; round < 200; ++round)
    {
        const int n = 1 + static_cast<int>(random() % 256);
        const std::vector<double> positions = risingPositions(n, 1.0 + (random() % 1000) * 0.731, random);
        const auto base = static_cast<int64_t>(positions.front());
        // The start is at most about 731.3 and 255 steps of less than 3 add less than 765, so
        // positions stay below 1500. The bound keeps the frames read after a position inside the
        // 4000 of data if those numbers are changed.
        ASSERT_LT(positions.back(), 3990.0);
        // The origin is one frame before base, like the i - 1 handed to the one-frame read below.
        // Positions start at 1.0 or later, so the index cannot go negative; base 5 in stereo gives
        // value 8.
        const T* origin = data.data() + (base - 1) * Channels;
        std::vector<float> refLeft(static_cast<size_t>(n)), refRight(static_cast<size_t>(n));
        std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
        block_kernels::portable::interpolate<Quality, T, Channels>(origin, base, positions.data(), n, refLeft.data(),
                                                                   refRight.data());
        // The reference is the reader's own one-frame read.
        for (int k = 0; k < n; ++k)
        {
            const double p = positions[static_cast<size_t>(k)];
            const auto i = static_cast<int64_t>(p);
            float l, r;
            if (p == static_cast<double>(i))
            {
                l = sampleValue(data[static_cast<size_t>(i * Channels)]);
                // The last value of the frame: in stereo the one after the left value, in mono the
                // left value itself.
                r = sampleValue(data[static_cast<size_t>(i * Channels + Channels - 1)]);
            }
            else
            {
                interpolateFour<Quality, T, Channels>(data.data() + (i - 1) * Channels,
                                                      static_cast<float>(p - static_cast<double>(i)), l, r);
            }
            ASSERT_TRUE(sameBits(refLeft[static_cast<size_t>(k)], l));
            // Mono compares the left output only, here and for the SIMD kernels below.
            if (Channels == 2)
            {
                ASSERT_TRUE(sameBits(refRight[static_cast<size_t>(k)], r));
            }
        }
#if defined(__x86_64__) && defined(__GNUC__)
        using Kernel = void (*)(const T*, int64_t, const double*, int, float*, float*);
        const std::pair<bool, Kernel> variants[] = {
            { block_kernels::avx2Available(), &block_kernels::avx2::interpolate<Quality, T, Channels> },
            { block_kernels::avx512Available(), &block_kernels::avx512::interpolate<Quality, T, Channels> },
        };
        for (const auto& [available, kernel] : variants)
        {
            // Taking a kernel's address in the table runs nothing, but calling it on a processor
            // without those instructions would end the whole test program.
            if (!available)
                continue;
            // Both kernels write to the same buffers. Without this refill, a frame the second one
            // skipped would still hold the first one's correct value and pass; -9 lies far outside
            // the sample data.
            std::fill(left.begin(), left.end(), -9.0f);
            std::fill(right.begin(), right.end(), -9.0f);
            kernel(origin, base, positions.data(), n, left.data(), right.data());
            for (int k = 0; k < n; ++k)
            {
                ASSERT_TRUE(sameBits(left[static_cast<size_t>(k)], refLeft[static_cast<size_t>(k)]))
                    << "quality " << Quality << " channels " << Channels << " frame " << k << " at "
                    << positions[static_cast<size_t>(k)];
                if (Channels == 2)
                {
                    ASSERT_TRUE(sameBits(right[static_cast<size_t>(k)], refRight[static_cast<size_t>(k)]));
                }
            }
        }
#endif
    }
}

TEST(BlockRender, KernelsGiveTheOneFrameValues)
{
#if defined(__x86_64__) && defined(__GNUC__)
    // Only a notice: the test goes on, and the portable kernels are still held to the one-frame
    // values.
    if (!block_kernels::avx2Available() || !block_kernels::avx512Available())
        std::printf("no AVX2 or no AVX-512 on this processor: those kernels are not checked\n");
#endif
    // The calls share one generator, so each gets its own data, and adding or moving a call
    // changes the input of those after it.
    std::mt19937 random(29);
    checkKernel<0, int16_t, 1>(random);
    checkKernel<1, int16_t, 1>(random);
    checkKernel<2, int16_t, 1>(random);
    checkKernel<0, int16_t, 2>(random);
    checkKernel<1, int16_t, 2>(random);
    checkKernel<2, int16_t, 2>(random);
    checkKernel<0, float, 1>(random);
    checkKernel<1, float, 1>(random);
    checkKernel<2, float, 1>(random);
    checkKernel<0, float, 2>(random);
    checkKernel<1, float, 2>(random);
    checkKernel<2, float, 2>(random);
}

// Runs the two stages in the renderer's order, with the output of applyLevelAndGain as the input
// of mixPair, and checks only the final mix against the same sums done for one frame.
TEST(BlockRender, GainAndMixStagesFollowTheFrameRules)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f), positive(0.0f, 1.5f);
    for (int round = 0; round < 200; ++round)
    {
        const int n = 1 + static_cast<int>(random() % 256);
        // The different divisors mix the switches: round 0 is mono with everything moving, round 1
        // is stereo with a fixed level, moving gains and steady master and pan. The pattern
        // repeats after 60 rounds.
        const bool mono = round % 3 == 0, levelsMove = round % 2 == 0, gainsMove = round % 5 < 2,
                   steady = round % 4 != 0;
        std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n)), levels(static_cast<size_t>(n));
        std::vector<double> gainsLeft(static_cast<size_t>(n)), gainsRight(static_cast<size_t>(n));
        std::vector<float> master(static_cast<size_t>(n)), panLeft(static_cast<size_t>(n)),
            panRight(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
        {
            const auto i = static_cast<size_t>(k);
            left[i] = value(random);
            right[i] = value(random);
            levels[i] = positive(random);
            gainsLeft[i] = positive(random) + 1e-3 * k;
            // The ramp takes off up to 0.255 by frame 255, so some right gains are negative.
            gainsRight[i] = positive(random) - 1e-3 * k;
            master[i] = positive(random);
            panLeft[i] = positive(random);
            panRight[i] = positive(random);
        }
        const float level = positive(random), gainLeft = positive(random), gainRight = positive(random);
        // The outputs start at nonzero values, different on each side, so a mix that overwrites
        // instead of adding, or swaps the channels, gives a wrong result.
        std::vector<float> outLeft(static_cast<size_t>(n), 0.25f), outRight(static_cast<size_t>(n), -0.5f);
        // The level stage works in place, so it gets copies; the untouched input is needed for the
        // expected values.
        std::vector<float> l = left, r = right;
        // A null array selects the single value passed after it for the whole block.
        block_kernels::applyLevelAndGain(l.data(), r.data(), mono, n, levelsMove ? levels.data() : nullptr, level,
                                         gainsMove ? gainsLeft.data() : nullptr,
                                         gainsMove ? gainsRight.data() : nullptr, gainLeft, gainRight);
        block_kernels::mixPair(outLeft.data(), outRight.data(), l.data(), r.data(), n, master.data(), panLeft.data(),
                               panRight.data(), steady);
        for (int k = 0; k < n; ++k)
        {
            const auto i = static_cast<size_t>(k);
            // The rules of one frame: level, then the gain in double
            // precision, then master gain and pan.
            const float lv = levelsMove ? levels[i] : level;
            float a = left[i] * lv;
            // Mono takes both sides from the left input. The right buffer still holds other random
            // values, so a kernel that read it would be noticed.
            float b = (mono ? left[i] : right[i]) * lv;
            // The order of rounding matters for the bits: the level product is rounded to float
            // first, then the product with the double gain is rounded once more.
            a = static_cast<float>(a * (gainsMove ? gainsLeft[i] : static_cast<double>(gainLeft)));
            b = static_cast<float>(b * (gainsMove ? gainsRight[i] : static_cast<double>(gainRight)));
            // A steady block uses the values of frame 0 throughout. The arrays still differ from
            // frame to frame, so reading any other entry shows up.
            const size_t m = steady ? 0 : i;
            const float expectLeft = 0.25f + a * master[m] * panLeft[m];
            const float expectRight = -0.5f + b * master[m] * panRight[m];
            ASSERT_TRUE(sameBits(outLeft[i], expectLeft)) << round << " " << k;
            ASSERT_TRUE(sameBits(outRight[i], expectRight)) << round << " " << k;
        }
    }
}

TEST(BlockRender, StretchPositionsAreTheExactSums)
{
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double out[VoiceScratch::kFrames];
    for (int round = 0; round < 2000; ++round)
    {
        // d a multiple of the spacing of p's binade, j d within it.
        const int exponent = 8 + static_cast<int>(random() % 20);
        // Doubles from 2^(exponent-1) up to 2^exponent lie 2^(exponent-53) apart: with exponent 8,
        // the numbers from 128 to 256 are 2^-45 apart. Sums of multiples of that spacing stay on
        // the grid there, so they need no rounding.
        const double spacing = std::ldexp(1.0, exponent - 53);
        const double d = std::round((0.3 + unit(random) * 2.0) / spacing) * spacing;
        const double p = std::round(std::ldexp(0.5 + unit(random) * 0.2, exponent) / spacing) * spacing;
        // Inside the binade: p + j d < 2^exponent.
        const int room = static_cast<int>((std::ldexp(1.0, exponent) - p) / d) - 1;
        // The room is never zero, which the remainder needs: in the tightest case, exponent 8 with
        // p near 179.2 and d near 2.3, 76.8 / 2.3 gives 33, less one is 32.
        const int count = 1 + static_cast<int>(random() % static_cast<uint64_t>(std::min(room, VoiceScratch::kFrames)));
        block_kernels::stepPositions(out, p, d, count);
        for (int j = 0; j < count; ++j)
            ASSERT_EQ(out[j], p + j * d) << round << " " << j;
    }
}

// Positions stepped a stretch at a time are the ones a frame-by-frame walk
// reaches, across binades, on ties and up to loop wraps and the end.
TEST(BlockRender, PositionsEqualTheFrameByFrameWalk)
{
    std::mt19937_64 random(2929);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double positions[VoiceScratch::kFrames];
    int stretches = 0;
    for (int round = 0; round < 200000; ++round)
    {
        SampleParams params {};
        params.loopMode = round % 3 == 0 ? kNoLoop : kLoopUntilEnd;
        const double scale = std::ldexp(1.0, static_cast<int>(random() % 24));
        // Steps run from 0.125 up to 14 frames.
        double step = std::ldexp(0.5 + unit(random) * 3.0, static_cast<int>(random() % 5) - 2);
        // For example, between 2^22 and 2^23 doubles are 2^-30 apart, so adding 1 + 2^-31 falls
        // halfway between two of them and must round to even, as in the walk.
        if (round % 7 == 0) // a step that is a tie on some grids
            step = 1.0 + std::ldexp(1.0, -30 - static_cast<int>(random() % 10));
        double start = unit(random) * scale;
        // At most eight steps below the power of two, the run soon crosses it, and the spacing of
        // doubles doubles there.
        if (round % 11 == 0) // just below a power of two
            start = std::nextafter(scale, 0.0) - unit(random) * 8.0 * step;
        // With a small scale the subtraction above can go below the first frame.
        if (start < 0.0)
            start = 0.0;
        params.loopStart = static_cast<uint64_t>(start * unit(random));
        // Adding 1 before the fraction is cut off keeps the loop end past the start: from 10.7 the
        // smallest result is 11. The loop start is never past the start, and the sample end never
        // before the loop end.
        params.loopEnd = static_cast<uint64_t>(start + 1.0 + unit(random) * 300.0 * step);
        params.sampleEnd = params.loopEnd + static_cast<uint64_t>(unit(random) * 100.0);
        const voice_detail::PlayBounds bounds = voice_detail::PlayBounds::of(params);
        if (!(start < bounds.limit()))
            continue;
        const int n = 1 + static_cast<int>(random() % VoiceScratch::kFrames);
        const voice_detail::PositionRun run = voice_detail::fillPositions(bounds, start, step, nullptr, n, positions);
        double p = start;
        for (int k = 0; k < run.frames; ++k)
        {
            ASSERT_EQ(positions[k], p) << "round " << round << " frame " << k << " step " << step;
            int64_t wraps = 0;
            const double next = bounds.follow(p, step, wraps);
            const bool event = wraps > 0 || next >= bounds.stopAt;
            // A wrap or reaching the stop may happen only on the last frame of a run, and the run
            // must report it. A run that ends just because n frames are filled reports neither.
            ASSERT_EQ(event, k == run.frames - 1 && (run.wraps > 0 || run.ends)) << "round " << round << " frame " << k;
            p = next;
        }
        // The next stretch would start from this value, so it has to be the walk's own position,
        // after any wrap.
        ASSERT_EQ(run.next, p) << "round " << round;
        stretches += run.frames >= 32 ? 1 : 0;
    }
    // Guards the test itself: if nearly every run were cut short, the comparisons would say little
    // about long stretches.
    EXPECT_GT(stretches, 1000);
}

// Rows may stop after loopMode; the two switches then stay false.
struct Case
{
    int quality;
    bool sixteenBit;
    bool stereo;
    int loopMode;
    bool vibrato = false; // the pitch LFO moves every voice's step on every frame
    bool glide = false;
};

// Held notes that settle (attack, decay to sustain), a bend that moves and
// stops, a release, a note that steals a voice, and a one-shot that runs off
// its end.
Rendered renderScene(const Case& c, int block)
{
    auto instrument = makeInstrument(c.sixteenBit, 3);
    InstrumentParams& p = instrument->params;
    p.resampleQuality = c.quality;
    p.volume = -3.0f;
    if (c.vibrato)
    {
        p.lfoDestination = 1;
        p.lfoDepth = 0.5f;
        p.lfoRate = 5.0f;
    }
    if (c.glide)
    {
        p.voiceMode = kMonophony;
        p.glideTime = 20.0f;
    }
    instrument->updateInstrument();

    // Different pitches and levels left and right make a mixed-up channel visible.
    const auto left = sine(30000, 331.0, 44100.0, 0.6f);
    const auto right = sine(30000, 523.0, 44100.0, 0.4f);
    SampleSetup setup;
    setup.loopMode = c.loopMode;
    setup.attackMs = 2.0f;
    setup.decayMs = 3.0f;
    setup.sustainDb = -6.0f;
    setup.releaseMs = 20.0f;
    setup.staticVelocity = false;
    MSample* s = addSample(*instrument, *instrument->groups.front(), left, setup, c.stereo ? &right : nullptr);
    s->params.loopStart = 1000;
    s->params.loopEnd = 9000;
    s->params.pan = 0.25f;
    s->params.fineTune = 13.0f;
    // The loop, pan and tuning were written straight into the params after addSample, so the
    // values derived from them are brought up to date before the first note.
    instrument->updateCoefficients(*s);

    struct Timed
    {
        int frame;
        uint8_t type, d1, d2;
    };
    // The bend's data bytes are low then high: 80 * 128 = 10240, which is 2048 above the centre of
    // 8192.
    const Timed events[] = {
        { 0, 0x90, 60, 100 },  { 100, 0x90, 67, 70 },  { 300, 0x90, 62, 90 }, { 5000, 0xE0, 0, 80 }, // bend up, then steady
        { 7000, 0x90, 72, 110 }, // steals the oldest voice
        { 20000, 0x80, 60, 0 }, { 26000, 0x90, 55, 127 },
    };
    constexpr int kTotal = 40000;
    Rendered result;
    result.channels.assign(2, std::vector<float>(kTotal));
    for (int start = 0; start < kTotal; start += block)
    {
        // The last block is shorter when the length does not divide the total: blocks of 256 leave
        // 64 frames, blocks of 97 leave 36.
        const int frames = std::min(block, kTotal - start);
        // Each event goes to the one block that holds its frame, as an offset into it. Frame 20000
        // is offset 32 of the 256-frame block starting at 19968, but offset 18 of the 97-frame
        // block starting at 19982, and must sound at the same time in both.
        for (const Timed& e : events)
            if (e.frame >= start && e.frame < start + frames)
                instrument->pushEventAt(e.type, 0, e.d1, e.d2, static_cast<uint32_t>(e.frame - start));
        float* out[2] = { result.channels[0].data() + start, result.channels[1].data() + start };
        instrument->render(out, 2, frames);
    }
    return result;
}

TEST(BlockRender, OutputDoesNotDependOnTheBlockLength)
{
    const Case cases[] = {
        { 0, true, true, kLoopUntilEnd },          { 1, true, true, kLoopUntilEnd },
        { 2, true, true, kLoopUntilEnd },          { 2, false, true, kLoopUntilEnd },
        { 2, true, false, kLoopUntilEnd },         { 1, false, false, kLoopUntilEnd },
        { 2, true, true, kOneShot },               { 0, false, true, kNoLoop },
        { 2, true, true, kLoopUntilEnd, true },    { 0, false, false, kLoopUntilEnd, true },
        { 2, true, true, kLoopUntilEnd, false, true },
    };
    for (const Case& c : cases)
    {
        const Rendered whole = renderScene(c, 256);
        // Silent renders would agree at any block length, so the scene must first be audible.
        ASSERT_GT(peak(whole.left(), 10000, 20000), 0.05f);
        // Length 1 puts every event at offset 0, 64 divides the reference length, and 5 and 97
        // shift the block edges against it.
        for (const int block : { 1, 5, 64, 97 })
        {
            const Rendered pieces = renderScene(c, block);
            for (size_t ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < whole.channels[ch].size(); ++i)
                    ASSERT_TRUE(sameBits(whole.channels[ch][i], pieces.channels[ch][i]))
                        << "quality " << c.quality << (c.sixteenBit ? " int16" : " float")
                        << (c.stereo ? " stereo" : " mono") << " loop mode " << c.loopMode
                        << (c.vibrato ? " vibrato" : "") << (c.glide ? " glide" : "") << " block " << block
                        << " channel " << ch << " frame " << i;
        }
    }
}
} // namespace
