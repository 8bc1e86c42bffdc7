/*
 * Adds a stereo reverb tail by summing the input to mono and running it through two banks of delay
 * lines. On each side eight combs work in parallel and four all-passes follow in series. The right
 * side's lines are longer by kSpread, which makes the two outputs differ. State lives in the delay
 * lines until clear empties them.
 */
#include "engine/MReverb.h"

#include <cmath>

namespace
{
constexpr size_t kCombTunings[8] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr size_t kAllPassTunings[4] = { 556, 441, 341, 225 };
constexpr float kInputGain = 0.015f;
constexpr float kRoomSize = 0.868f; // comb feedback
constexpr float kDamping = 0.4f;
constexpr float kWet = 1.5f;
constexpr float kWidth = 0.7f;
// Gives 1.275 for a side's own signal and 0.225 for the opposite one, together kWet.
constexpr float kWet1 = kWet * (kWidth / 2.0f + 0.5f);
constexpr float kWet2 = kWet * ((1.0f - kWidth) / 2.0f);
constexpr float kAllPassFeedback = 0.5f;
} // namespace

MReverb::MReverb()
{
    for (size_t i = 0; i < 8; ++i)
    {
        combLeft[i].size = kCombTunings[i];
        combRight[i].size = kCombTunings[i] + kSpread;
    }
    for (size_t i = 0; i < 4; ++i)
    {
        allPassLeft[i].size = kAllPassTunings[i];
        allPassRight[i].size = kAllPassTunings[i] + kSpread;
    }
}

void MReverb::clear()
{
    // Sizes are left alone, since only the constructor sets them.
    for (auto* combs : { &combLeft, &combRight })
        for (auto& c : *combs)
        {
            c.buffer.fill(0.0f);
            c.store = 0.0f;
            c.index = 0;
        }
    for (auto* allPasses : { &allPassLeft, &allPassRight })
        for (auto& a : *allPasses)
        {
            a.buffer.fill(0.0f);
            a.index = 0;
        }
}

float MReverb::Comb::process(float input)
{
    const float output = buffer[index];
    // A one-pole low-pass inside the loop, so high frequencies die away faster with each pass.
    store = output * (1.0f - kDamping) + store * kDamping;
    // Subnormal values in a fading tail can slow the arithmetic badly, so they are cut to zero.
    if (std::fpclassify(store) == FP_SUBNORMAL)
        store = 0.0f;
    buffer[index] = input + store * kRoomSize;
    if (++index >= size)
        index = 0;
    // The delayed value is returned, so an input is first heard size frames later.
    return output;
}

float MReverb::AllPass::process(float input)
{
    const float delayed = buffer[index];
    buffer[index] = input + delayed * kAllPassFeedback;
    if (++index >= size)
        index = 0;
    return -input + delayed;
}

void MReverb::process(float inLeft, float inRight, float& outLeft, float& outRight)
{
    const float input = (inLeft + inRight) * kInputGain;
    float left = 0.0f;
    float right = 0.0f;
    for (size_t i = 0; i < 8; ++i)
    {
        left += combLeft[i].process(input);
        right += combRight[i].process(input);
    }
    // Each all-pass feeds the next.
    for (size_t i = 0; i < 4; ++i)
    {
        left = allPassLeft[i].process(left);
        right = allPassRight[i].process(right);
    }
    outLeft = left * kWet1 + right * kWet2;
    outRight = right * kWet1 + left * kWet2;
}
