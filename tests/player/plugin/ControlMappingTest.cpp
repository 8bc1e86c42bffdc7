#include "engine/MGroupEngineState.h"
#include "model/MInstrument.h"
#include "params/description/ParameterDescription.h"
#include "player/plugin/ControlMapping.h"

#include <gtest/gtest.h>

using namespace ControlMapping;

TEST(ControlMapping, KnobPositionsMapOntoEachParameterRange)
{
    struct Case
    {
        int id;
        float position;
        float value;
    };
    // Volume runs linearly over 72 dB, so 0.5 gives -60 + 72 * 0.5 = -24, but position 0 jumps to
    // -144. For id 8, 0.51 gives -60 + 60 * 0.51 = -29.4, which is stored as the whole number -29.
    const Case cases[] = {
        { 1, 0.0f, 0.0f },     { 1, 0.5f, 250.0f },   { 1, 1.0f, 1000.0f },   // glide, squared
        { 2, 0.0f, -144.0f },  { 2, 0.5f, -24.0f },   { 2, 1.0f, 12.0f },     // volume, dB, 0 is silence
        { 3, 0.0f, -1.0f },    { 3, 0.5f, 0.0f },     { 3, 1.0f, 1.0f },      // pan
        { 4, 0.0f, 0.001f },   { 4, 1.0f, 20.0f },                            // LFO rate
        { 5, 0.25f, 0.25f },   { 6, 0.75f, 0.75f },                           // depth, reverb
        { 7, 0.5f, -30.0f },   { 8, 0.51f, -29.0f },                          // amplitude range, whole dB
        { 10, 0.3f, 0.3f },                                                   // filter cutoff
        { 100, 0.0f, -30.0f }, { 100, 1.0f, 12.0f },                          // group gain
        { 101, 0.5f, 1.0f },   { 102, 1.0f, 2.0f },   { 103, 0.0f, 0.0f }, { 104, 0.25f, 0.5f },
        { 105, 1.0f, 25000.0f }, { 106, 0.25f, -0.5f },
        { 3, -1.0f, -1.0f },   { 3, 2.0f, 1.0f },                             // held to 0..1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        const auto value = knobValue(c.id, c.position);
        ASSERT_TRUE(value.has_value());
        EXPECT_NEAR(*value, c.value, 1e-4f);
        EXPECT_TRUE(isKnobParameter(c.id));
    }
    // These ids sit at the edges of the accepted ones: 99 and 107 lie around the group knobs 100
    // to 106, and 328 follows 327, which is accepted below.
    for (const int unknown : { 0, 11, 99, 107, 328 })
    {
        EXPECT_FALSE(knobValue(unknown, 0.5f).has_value()) << unknown;
        EXPECT_FALSE(isKnobParameter(unknown)) << unknown;
    }
    EXPECT_TRUE(isKnobParameter(9));
    EXPECT_TRUE(isKnobParameter(200));
    EXPECT_TRUE(isKnobParameter(327));
}

TEST(ControlMapping, PositionsShowTheValuesTheyGive)
{
    // Ids 7 and 8 are not in this list because whole dB values lose the exact position: for id 8,
    // both 0.51 and 31/60 give -29.
    for (const int id : { 1, 2, 3, 4, 5, 6, 10, 100, 101, 102, 103, 104, 105, 106 })
        for (const float position : { 0.1f, 0.4f, 0.8f, 1.0f })
        {
            const auto value = knobValue(id, position);
            ASSERT_TRUE(value.has_value());
            EXPECT_NEAR(*knobPosition(id, *value), position, 1e-4f) << id << " at " << position;
        }
}

TEST(ControlMapping, KnobsWriteTheInstrumentOrTheTargetGroups)
{
    MInstrument instrument;
    instrument.newInstrument();
    auto* first = instrument.groups.front().get();
    auto* second = instrument.addGroup("Second");

    // The empty target list is enough here, since pan and amplitude range belong to the
    // instrument. Pan is 0.75 * 2 - 1 = 0.5.
    EXPECT_TRUE(applyKnob(instrument, 3, 0.75f, {}));
    EXPECT_FLOAT_EQ(instrument.params.pan, 0.5f);
    EXPECT_TRUE(applyKnob(instrument, 7, 0.0f, {}));
    EXPECT_EQ(instrument.params.ampRangeLow, -60);
    EXPECT_NEAR(*currentKnobPosition(instrument, 3, nullptr), 0.75f, 1e-5f);

    EXPECT_TRUE(applyKnob(instrument, 101, 0.25f, { second }));
    EXPECT_FLOAT_EQ(second->params.attackFactor, 0.5f);
    EXPECT_FLOAT_EQ(first->params.attackFactor, 1.0f); // not a target
    EXPECT_TRUE(applyKnob(instrument, 106, 1.0f, { first, second }));
    EXPECT_FLOAT_EQ(first->params.pan, 1.0f);
    EXPECT_FLOAT_EQ(second->params.pan, 1.0f);
    EXPECT_NEAR(*currentKnobPosition(instrument, 101, second), 0.25f, 1e-5f);
    // A group parameter has no position to show when there is no group to read it from.
    EXPECT_FALSE(currentKnobPosition(instrument, 101, nullptr).has_value());

    EXPECT_FALSE(applyKnob(instrument, 50, 0.5f, {}));
}

TEST(ControlMapping, ComboItemsStandForStoredChoices)
{
    struct Case
    {
        int id, item, value;
    };
    // The stored value is the item less one, except for id 2, where items 2 and 3 are swapped:
    // "Weak" stores 2 and "Strong" stores 1. Both directions are checked, so a change to one table
    // must be matched in the other.
    const Case cases[] = {
        { 1, 1, 0 }, { 1, 3, 2 },
        { 2, 1, 0 }, { 2, 2, 2 }, { 2, 3, 1 }, // "Normal", "Weak", "Strong"
        { 4, 5, 4 }, { 5, 4, 3 }, { 6, 2, 1 }, { 7, 3, 2 },
        { 100, 6, 5 }, { 101, 4, 3 }, { 102, 16, 15 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(choiceValue(c.id, c.item), c.value) << c.id << "/" << c.item;
        EXPECT_EQ(choiceItem(c.id, c.value), c.item) << c.id << "/" << c.value;
    }
    // Past the last item, below the first item, and an id that has no choices.
    EXPECT_FALSE(choiceValue(1, 4).has_value());
    EXPECT_FALSE(choiceValue(102, 0).has_value());
    EXPECT_FALSE(choiceValue(8, 1).has_value());

    MInstrument instrument;
    instrument.newInstrument();
    auto* group = instrument.groups.front().get();
    EXPECT_TRUE(applyChoice(instrument, 7, 2, {}));
    EXPECT_EQ(instrument.params.filterType, 1);
    EXPECT_TRUE(applyChoice(instrument, 101, 3, { group }));
    EXPECT_EQ(group->params.overlapMode, 2);
    EXPECT_EQ(currentChoiceItem(instrument, 101, group), 3);
    EXPECT_EQ(currentChoiceItem(instrument, 7, nullptr), 2);
}

// The panel's controls change fields through the path every writer takes: the
// fields' effects follow at once, as the editor's edits have them.
TEST(ControlMapping, ControlsApplyTheirFieldsEffects)
{
    MInstrument instrument;
    instrument.newInstrument();
    auto* group = instrument.groups.front().get();
    auto sample = std::make_unique<MSample>(&instrument);
    sample->params.keyLow = 0;
    sample->params.keyHigh = 127;
    sample->params.velocityLow = 0;
    sample->params.velocityHigh = 127;
    MSample* raw = sample.get();
    instrument.addSample(group, std::move(sample));
    const float gainBefore = raw->coefficients.gain;

    ASSERT_TRUE(applyKnob(instrument, 100, 0.0f, { group })); // group gain at the bottom: silence
    EXPECT_NE(raw->coefficients.gain, gainBefore) << "the sample's coefficients follow the group";
    EXPECT_EQ(raw->coefficients.gain, 0.0f);

    const uint64_t rebuilds = engineState(*group).cellTable.rebuildCount();
    ASSERT_TRUE(applyChoice(instrument, 101, 2, { group })); // overlap mode
    EXPECT_GT(engineState(*group).cellTable.rebuildCount(), rebuilds) << "the cells follow the overlap mode";

    // The knob's position 0 is the field's own minimum, however far the knob spans.
    ASSERT_TRUE(applyKnob(instrument, 2, 0.0f, {}));
    EXPECT_EQ(instrument.params.volume, static_cast<float>(parameterField(&InstrumentParams::volume).minimum));
}
