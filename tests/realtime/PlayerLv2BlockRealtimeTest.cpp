#include "model/MInstrument.h"
#include "model/PlayerLv2Ports.h"
#include "player/plugin/PlayerBlock.h"
#include "player/plugin/PlayerLv2Block.h"
#include "support/EngineTestKit.h"

#include <lv2/atom/util.h>

#include <gtest/gtest.h>

// The LV2 player's run() under the real-time sanitizer: the host's atom
// sequence of MIDI goes to the engine, moved control ports change their
// fields, and the block renders into the host's output ports, with nothing
// beneath that may block or allocate. The host's buffers are filled before
// each block, as a host fills them outside run().

using namespace engine_test;

namespace
{
constexpr uint32_t kBlock = 256;
constexpr LV2_URID kMidiEvent = 7;
constexpr LV2_URID kSequence = 8;

// The processor's processBlock, as the plug-in's entry calls it.
void renderBlock(void* player, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) VORLA_NONBLOCKING
{
    auto& context = *static_cast<std::pair<MInstrument*, PlayerOutputLevels*>*>(player);
    renderPlayerBlock(*context.first, midi, audio, *context.second);
}

// An atom sequence of notes, a controller, a system message the player skips
// and, every third block, all notes off.
void fillSequence(std::vector<uint64_t>& buffer, int block)
{
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
    sequence->atom.type = kSequence;
    lv2_atom_sequence_clear(sequence);
    const auto capacity = static_cast<uint32_t>(buffer.size() * sizeof(uint64_t) - sizeof(LV2_Atom));
    const auto append = [&](int64_t frame, std::initializer_list<uint8_t> bytes)
    {
        struct
        {
            LV2_Atom_Event header;
            uint8_t data[4];
        } event {};
        event.header.time.frames = frame;
        event.header.body.type = kMidiEvent;
        event.header.body.size = static_cast<uint32_t>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), event.data);
        lv2_atom_sequence_append_event(sequence, capacity, &event.header);
    };
    for (int k = 0; k < 4; ++k)
        append(k * 50, { static_cast<uint8_t>(0x90 + k % 2), static_cast<uint8_t>(40 + 7 * ((block + k) % 9)), 90 });
    append(60, { 0xB0, 1, static_cast<uint8_t>(block % 128) });
    append(70, { 0xF8 });
    if (block % 3 == 2)
        append(kBlock - 1, { 0xB0, 123, 0 });
}
} // namespace

TEST(PlayerLv2BlockRealtime, RunRendersTheHostsMidiAndControlsWithoutBlocking)
{
    auto instrument = makeInstrument(true, 8);
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    setup.releaseMs = 20.0f;
    addSample(*instrument, *instrument->groups.front(), sine(20000, 220.0), setup, nullptr);
    instrument->updateInstrument();

    PlayerLv2Block block(kMidiEvent);
    std::vector<uint64_t> midi(512);
    std::vector<float> left(kBlock), right(kBlock);
    const auto& fields = PlayerLv2Ports::controlFields();
    std::vector<float> controls(fields.size());
    block.connect(PlayerLv2Ports::midiIn, midi.data());
    block.connect(PlayerLv2Ports::leftOut, left.data());
    block.connect(PlayerLv2Ports::rightOut, right.data());
    // The host starts the ports at the instrument's values, as the Turtle's defaults say.
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const auto& field = *fields[i];
        controls[i] = static_cast<float>(readParameter(field.block == ParameterBlock::group
                                                           ? static_cast<const void*>(&instrument->groups.front()->params)
                                                           : static_cast<const void*>(&instrument->params),
                                                       field));
        ASSERT_TRUE(block.connect(PlayerLv2Ports::firstControl + static_cast<uint32_t>(i), &controls[i]));
    }
    block.takeControlsFrom(*instrument);
    const auto& volume = parameterField(&InstrumentParams::volume);
    const auto& attack = parameterField(&GroupParams::attackFactor);
    const auto indexOf = [&](const ParameterField& field)
    { return static_cast<size_t>(std::find(fields.begin(), fields.end(), &field) - fields.begin()); };
    ASSERT_LT(indexOf(volume), fields.size());
    ASSERT_LT(indexOf(attack), fields.size());

    PlayerOutputLevels levels;
    std::pair<MInstrument*, PlayerOutputLevels*> context { instrument.get(), &levels };
    float loudest = 0.0f;
    for (int b = 0; b < 60; ++b)
    {
        fillSequence(midi, b);
        // The host moves two controls now and then, between its blocks.
        if (b % 10 == 5)
        {
            controls[indexOf(volume)] = -6.0f - static_cast<float>(b % 4);
            controls[indexOf(attack)] = 0.5f + 0.1f * static_cast<float>(b % 3);
        }
        block.run(*instrument, kBlock, renderBlock, &context);
        loudest = std::max(loudest, levels.take(0));
    }
    EXPECT_GT(loudest, 0.01f); // the notes sounded
    // The last moves reached the instrument.
    EXPECT_FLOAT_EQ(instrument->params.volume, -6.0f - 55 % 4);
    EXPECT_FLOAT_EQ(instrument->groups.front()->params.attackFactor, 0.5f + 0.1f * (55 % 3));
}
