#include "player/plugin/PlayerBlock.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

// The player's audio callback under the real-time sanitizer: the host's MIDI
// of each block goes to the engine and the block is rendered and metered,
// with nothing beneath that may block or allocate. The MIDI buffers are
// filled before the blocks, as a host fills them outside the callback.

using namespace engine_test;

namespace
{
constexpr int kBlock = 256;

std::unique_ptr<MInstrument> makePlayerInstrument()
{
    auto instrument = makeInstrument(true, 8);
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    setup.releaseMs = 20.0f;
    addSample(*instrument, *instrument->groups.front(), sine(20000, 220.0), setup, nullptr);
    instrument->params.reverbAmount = 0.3f;
    instrument->updateInstrument();
    return instrument;
}

// Notes past the pool, controllers, bend, a system message the player skips,
// and the note-offs, spread over the blocks.
std::vector<juce::MidiBuffer> hostBlocks(int count)
{
    std::vector<juce::MidiBuffer> blocks(static_cast<size_t>(count));
    for (int b = 0; b < count; ++b)
    {
        auto& midi = blocks[static_cast<size_t>(b)];
        for (int k = 0; k < 4; ++k)
            midi.addEvent(juce::MidiMessage::noteOn(1 + k % 2, 40 + 7 * ((b + k) % 9), static_cast<juce::uint8>(90)),
                          k * 50);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, b % 128), 30);
        midi.addEvent(juce::MidiMessage::pitchWheel(1, (b * 997) % 16384), 60);
        midi.addEvent(juce::MidiMessage::midiClock(), 70);
        if (b % 3 == 2)
            midi.addEvent(juce::MidiMessage::allNotesOff(1), kBlock - 1);
    }
    return blocks;
}
} // namespace

TEST(PlayerBlockRealtime, HostBlocksRenderWithoutBlocking)
{
    auto instrument = makePlayerInstrument();
    const auto blocks = hostBlocks(60);
    juce::AudioBuffer<float> out(2, kBlock);
    PlayerOutputLevels levels;
    float loudest = 0.0f;
    for (const auto& midi : blocks)
    {
        renderPlayerBlock(*instrument, midi, out, levels);
        loudest = std::max(loudest, levels.take(0));
    }
    EXPECT_GT(loudest, 0.01f); // the notes sounded
}
