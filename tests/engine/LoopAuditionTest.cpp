#include "engine/LoopAudition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Mono audio whose frame i holds the value i, so every output value tells
// which frame (or which pair of frames) was played.
std::shared_ptr<const AudioFrames> countingFrames(int frames)
{
    auto audio = std::make_shared<AudioFrames>();
    audio->channels = 1;
    for (int i = 0; i < frames; ++i)
        audio->values.push_back(static_cast<float>(i));
    return audio;
}

struct Output
{
    std::vector<float> left, right;
};

Output renderAudition(LoopAudition& audition, int frames, int blockSize = 64)
{
    Output out { std::vector<float>(static_cast<size_t>(frames)), std::vector<float>(static_cast<size_t>(frames)) };
    for (int done = 0; done < frames; done += blockSize)
    {
        float* outputs[] = { out.left.data() + done, out.right.data() + done };
        audition.addTo(outputs, 2, std::min(blockSize, frames - done));
    }
    return out;
}
} // namespace

TEST(LoopAudition, PlaysTheLoopFramesRoundAndRoundAfterItsFadeIn)
{
    LoopAudition audition;
    audition.setOutputRate(44100.0);
    ASSERT_TRUE(audition.play(countingFrames(100), 44100.0, { 10, 19 }));
    const Output out = renderAudition(audition, 2000);
    for (int i = LoopAudition::kFadeFrames; i < 2000; ++i)
    {
        ASSERT_FLOAT_EQ(out.left[static_cast<size_t>(i)], static_cast<float>(10 + i % 10)) << "frame " << i;
        ASSERT_FLOAT_EQ(out.right[static_cast<size_t>(i)], out.left[static_cast<size_t>(i)]);
    }
    EXPECT_LT(std::abs(out.left[1]), 1.0f) << "starts with a fade, not a click";
}

TEST(LoopAudition, HalfTheRateInterpolatesAcrossTheWrapToTheLoopStart)
{
    LoopAudition audition;
    audition.setOutputRate(44100.0);
    ASSERT_TRUE(audition.play(countingFrames(100), 22050.0, { 10, 19 }));
    const Output out = renderAudition(audition, 1000);
    // 20 output frames per pass; the one halfway from frame 19 back to 10 is 14.5.
    for (int i = 400; i < 420; ++i)
    {
        const double position = 10.0 + std::fmod(i * 0.5, 10.0);
        const double expected = position < 19.0 ? position : 19.0 + (10.0 - 19.0) * (position - 19.0);
        EXPECT_NEAR(out.left[static_cast<size_t>(i)], expected, 1e-4) << "frame " << i;
    }
}

TEST(LoopAudition, MovedPointsAreHeardAtOnceAndStopFadesToSilence)
{
    LoopAudition audition;
    ASSERT_TRUE(audition.play(countingFrames(100), 44100.0, { 10, 19 }));
    renderAudition(audition, 500);
    audition.setLoop({ 50, 59 });
    const Output moved = renderAudition(audition, 100);
    for (float value : moved.left)
        EXPECT_TRUE(value >= 50.0f && value <= 59.0f) << value;

    audition.setLoop({ 90, 120 }); // past the audio: ignored
    const Output kept = renderAudition(audition, 20);
    EXPECT_GE(kept.left.back(), 50.0f);

    audition.stop();
    EXPECT_FALSE(audition.isPlaying());
    const Output stopping = renderAudition(audition, 1000);
    for (size_t i = LoopAudition::kFadeFrames; i < stopping.left.size(); ++i)
        ASSERT_EQ(stopping.left[i], 0.0f) << "frame " << i;
    EXPECT_GT(stopping.left[0], 0.0f);
}

TEST(LoopAudition, RefusesLoopsOutsideTheAudio)
{
    LoopAudition audition;
    const auto audio = countingFrames(100);
    for (const LoopPoints loop : { LoopPoints { 50, 100 }, LoopPoints { 20, 20 }, LoopPoints { 30, 10 },
                                   LoopPoints { -1, 10 } })
        EXPECT_FALSE(audition.play(audio, 44100.0, loop)) << loop.start << ".." << loop.end;
    EXPECT_FALSE(audition.play(nullptr, 44100.0, { 0, 10 }));
    float buffer[8] = {};
    float* outputs[] = { buffer };
    audition.addTo(outputs, 1, 8);
    for (float value : buffer)
        EXPECT_EQ(value, 0.0f);
}
