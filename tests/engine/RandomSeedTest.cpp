#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
// Which of four constant-level samples sounds for each of 24 notes of a
// "Total Random Trigger" cell.
std::vector<float> randomChoices(MInstrument& instrument)
{
    std::vector<float> levels;
    for (int n = 0; n < 24; ++n)
    {
        noteOn(instrument, 60);
        const Rendered r = render(instrument, 64);
        levels.push_back(r.left()[32]);
        controller(instrument, 120, 0); // all sound off before the next note
        render(instrument, 64);
    }
    return levels;
}
} // namespace

TEST(RandomSeed, TheSameSeedRepeatsTheRandomChoices)
{
    auto instrument = makeInstrument();
    MGroup& group = *instrument->groups.front();
    group.params.overlapMode = kTotalRandom;
    for (float level : { 0.1f, 0.2f, 0.3f, 0.4f })
        addSample(*instrument, group, constant(4096, level));

    instrument->seedRandom(7);
    const std::vector<float> first = randomChoices(*instrument);
    instrument->seedRandom(7);
    const std::vector<float> second = randomChoices(*instrument);
    instrument->seedRandom(8);
    const std::vector<float> other = randomChoices(*instrument);

    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    // The choices really vary: more than one sample was picked.
    EXPECT_NE(std::count(first.begin(), first.end(), first.front()), static_cast<long>(first.size()));
}
