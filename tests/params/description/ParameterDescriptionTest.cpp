// The description of the parameter fields against the blocks it describes.
#include "model/MGroup.h"
#include "model/MInstrument.h"
#include "params/description/ParameterDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace
{
// A uint64 field takes two 4-byte words and any other type one, so the tiling and byte checks
// below depend on this size matching what writeParameter stores.
size_t sizeOf(ParameterType type) { return type == ParameterType::uint64 ? 8 : 4; }

// The tiling test walks this list, so a block left out of it would go without the overlap and size
// checks.
const ParameterBlock kBlocks[] = { ParameterBlock::instrument, ParameterBlock::group, ParameterBlock::sample };

// Gives "block.name" for failure traces, since a field name alone does not say which block it
// belongs to.
std::string nameOf(const ParameterField& f) { return std::string(parameterBlockName(f.block)) + "." + f.name; }

// A value of the field that is in range and differs from its default.
double otherThanDefault(const ParameterField& f)
{
    // The upper end of such a field is the last frame of a sample, known only at run time, so
    // f.maximum can't be used here and a small constant stands in for it.
    if (f.lastFrameMaximum)
        return 7;
    // The maximum is preferred. A field whose default already is its maximum takes the minimum,
    // which differs because the consistency test demands minimum < maximum.
    return f.defaultValue != f.maximum ? f.maximum : f.minimum;
}
} // namespace

// Walks each block's fields in the order they are returned, carrying the end of the previous field
// along. Gaps are allowed, but a field may not start before that end, leave 4-byte alignment or
// run past the block size.
TEST(ParameterDescription, FieldsTileTheBlocksInOffsetOrderWithoutOverlap)
{
    for (const auto block : kBlocks)
    {
        const auto fields = parameterFieldsOf(block);
        ASSERT_FALSE(fields.empty());
        size_t end = 0;
        for (const auto* f : fields)
        {
            SCOPED_TRACE(nameOf(*f));
            EXPECT_GE(f->offset, end) << "overlaps the field before it";
            EXPECT_EQ(f->offset % 4, 0u);
            end = f->offset + sizeOf(f->type);
            EXPECT_LE(end, parameterBlockSize(block));
            // Compares pointers: the lookup by name has to return this very entry, so a second
            // field of the same name in the block would fail here.
            EXPECT_EQ(findParameterField(block, f->name), f);
        }
    }
    // The known layout: the last described word of each block ends where its reserved tail starts.
    EXPECT_EQ(parameterField(ParameterBlock::instrument, "outputLimiting").offset, 0x68u);
    EXPECT_EQ(parameterField(ParameterBlock::group, "active").offset, 0x58u);
    EXPECT_EQ(parameterField(ParameterBlock::sample, "chokeCluster").offset, 0x5Cu);
    // The name exists in the instrument block, so a lookup that ignored the block would find it
    // and fail here.
    EXPECT_EQ(findParameterField(ParameterBlock::group, "volume"), nullptr);
}

TEST(ParameterDescription, EveryFieldIsConsistentInItself)
{
    for (const auto& f : parameterFields())
    {
        SCOPED_TRACE(nameOf(f));
        EXPECT_NE(std::string(f.tooltip), "");
        EXPECT_GT(f.step, 0.0);
        EXPECT_GT(f.skew, 0.0);
        // Fields that end at a sample's last frame are left out, because their stored maximum is
        // no real bound to compare against.
        if (!f.lastFrameMaximum)
        {
            EXPECT_LT(f.minimum, f.maximum);
            EXPECT_GE(f.defaultValue, f.minimum);
            EXPECT_LE(f.defaultValue, f.maximum);
        }
        if (f.type == ParameterType::choice)
        {
            EXPECT_EQ(f.minimum, 0.0);
            // A choice stores its index, so the indices 0 to maximum need maximum + 1 labels; a
            // maximum of 4 goes with five labels.
            EXPECT_EQ(f.maximum + 1, static_cast<double>(f.choices.size()));
        }
        else
            EXPECT_TRUE(f.choices.empty());
        // Only the setting words of the restart pairs wait for a reload.
        const bool restart = (f.effects & ParameterEffect::restart) != 0;
        // The equality works both ways: a restart field must be set by loading or carry a trailing
        // asterisk in its label, and a field with either mark must have the restart effect.
        EXPECT_EQ(restart, f.setByLoading || std::string(f.label).ends_with("*"));
    }
    // Here the index equals the number in the label, while an output channel's label is one above
    // its index: entry 15 reads "16".
    EXPECT_EQ(parameterField(ParameterBlock::sample, "chokeCluster").choices.at(20), "Choke Cluster 20");
    EXPECT_EQ(parameterField(ParameterBlock::group, "outputChannel").choices.at(15), "16");
}

TEST(ParameterDescription, WritingAFieldChangesOnlyItsBytesAndReadsBack)
{
    for (const auto& f : parameterFields())
    {
        SCOPED_TRACE(nameOf(f));
        const size_t size = parameterBlockSize(f.block);
        // For a field without a stored upper bound, a large nine-digit number checks that big
        // frame positions survive the round trip.
        const double maximum = f.lastFrameMaximum ? 123456789.0 : f.maximum;
        for (const double value : { f.minimum, maximum, f.defaultValue })
        {
            // A nonzero fill makes a stray write of zeros visible, which a cleared block would
            // hide.
            std::vector<unsigned char> block(size, 0xA5);
            const std::vector<unsigned char> before = block;
            writeParameter(block.data(), f, value);
            // The tolerance is relative, to allow for rounding to float. For a value of 0 it is 0
            // too, so zero must read back exactly.
            EXPECT_NEAR(readParameter(block.data(), f), value, std::fabs(value) * 1e-6);
            for (size_t i = 0; i < size; ++i)
            {
                // True for bytes before the field or at and after its end. For a 4-byte field at
                // offset 8, only bytes 8 to 11 may change.
                const bool outside = i < f.offset || i >= f.offset + sizeOf(f.type);
                EXPECT_TRUE(!outside || block[i] == before[i]) << "byte " << i;
            }
        }
    }
}

// Ties the constructors to the description: a default changed in one place only fails here. The
// literal checks at the end hold a few values independently, so changing both sides together is
// noticed as well.
TEST(ParameterDescription, NewObjectsCarryTheDescribedDefaults)
{
    MInstrument instrument;
    for (const auto* f : parameterFieldsOf(ParameterBlock::instrument))
        EXPECT_EQ(readParameter(&instrument.params, *f), f->defaultValue) << f->name;
    MGroup group;
    for (const auto* f : parameterFieldsOf(ParameterBlock::group))
        EXPECT_EQ(readParameter(&group.params, *f), f->defaultValue) << f->name;
    EXPECT_EQ(instrument.params.bufferSize, 44100);
    EXPECT_EQ(instrument.params.lfoDestination, kLfoToPitch);
    EXPECT_EQ(group.params.keyHigh, 127);
    EXPECT_EQ(group.params.selectController, 1);
}

// Moves all instrument fields off their defaults first. Otherwise a field that was reset could not
// be told from one that newInstrument left alone.
TEST(ParameterDescription, ANewInstrumentResetsOnlyTheFieldsItNames)
{
    MInstrument instrument;
    for (const auto* f : parameterFieldsOf(ParameterBlock::instrument))
        writeParameter(&instrument.params, *f, otherThanDefault(*f));
    instrument.newInstrument();
    for (const auto* f : parameterFieldsOf(ParameterBlock::instrument))
    {
        // The expected value for a surviving field is computed again with the same helper, so
        // otherThanDefault must give the same result on each call.
        const double expected = f->resetByNewInstrument ? f->defaultValue : otherThanDefault(*f);
        EXPECT_EQ(readParameter(&instrument.params, *f), expected) << f->name;
    }
    EXPECT_EQ(instrument.params.filterType, kFilterHighPass); // survives, as its maximum
    EXPECT_EQ(instrument.params.volume, 0.0f);                // reset
}

// Runs each text through parseParameterValue. Accepted texts must give the exact value, refused
// ones a reason that isn't empty.
TEST(ParameterDescription, ValuesAreParsedByNumberLabelOrIndexWithinTheRange)
{
    struct Case
    {
        ParameterBlock block;
        const char* field;
        const char* text;
        bool accepted;
        double value;
    };
    // The rows sit on the borders of the rules. For a choice, a label must match in case, so
    // "Square" passes and "square" does not, and an index must exist, so "4" passes and "5" does
    // not. Whole-number fields refuse a fraction such as "64.5", and values outside the range are
    // refused, not clamped.
    const Case cases[] = {
        { ParameterBlock::instrument, "volume", "-6", true, -6.0 },
        { ParameterBlock::instrument, "volume", "+12", true, 12.0 },
        { ParameterBlock::instrument, "volume", "12.5", false, 0 },
        { ParameterBlock::instrument, "volume", "loud", false, 0 },
        { ParameterBlock::instrument, "volume", "", false, 0 },
        { ParameterBlock::instrument, "volume", "nan", false, 0 },
        { ParameterBlock::instrument, "maxVoices", "64", true, 64 },
        { ParameterBlock::instrument, "maxVoices", "64.5", false, 0 },
        { ParameterBlock::instrument, "maxVoices", "7", false, 0 },
        { ParameterBlock::instrument, "lfoType", "Square", true, kLfoSquare },
        { ParameterBlock::instrument, "lfoType", "4", true, kLfoExponent },
        { ParameterBlock::instrument, "lfoType", "5", false, 0 },
        { ParameterBlock::instrument, "lfoType", "square", false, 0 },
        { ParameterBlock::group, "overlapMode", "Round Robin Trigger", true, kRoundRobin },
        { ParameterBlock::group, "attackFactor", "2", true, 2.0 },
        { ParameterBlock::group, "attackFactor", "2.01", false, 0 },
        { ParameterBlock::group, "releaseTrigger", "1", true, 1 },
        { ParameterBlock::group, "releaseTrigger", "2", false, 0 },
        { ParameterBlock::sample, "loopMode", "Loop Until End", true, kLoopUntilEnd },
        { ParameterBlock::sample, "sampleEnd", "999", true, 999 },
        { ParameterBlock::sample, "sampleEnd", "1000", false, 0 },
        { ParameterBlock::sample, "sampleStart", "-1", false, 0 },
        { ParameterBlock::sample, "chokeCluster", "Choke Cluster 3", true, 3 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + "=" + c.text);
        // No row expects this number, so a parse that reports success without setting the value
        // fails.
        double value = -12345;
        std::string reason;
        // The 999 is passed as the last frame and bounds the sample positions: "999" is accepted
        // for sampleEnd and "1000" refused.
        const bool accepted = parseParameterValue(parameterField(c.block, c.field), c.text, 999, value, reason);
        EXPECT_EQ(accepted, c.accepted) << reason;
        if (c.accepted)
            EXPECT_EQ(value, c.value);
        else
            EXPECT_NE(reason, "");
    }
}

TEST(ParameterDescription, RangesPairLowAndHighEndsOfOneBlockUnderOneLabel)
{
    // Without this, an empty list would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_FALSE(parameterRanges().empty());
    for (const auto& range : parameterRanges())
    {
        EXPECT_EQ(range.low->block, range.high->block);
        // Compares the text of the two labels, so they need not share one string constant.
        EXPECT_STREQ(range.low->label, range.high->label);
        EXPECT_EQ(range.low->type, ParameterType::int32);
        EXPECT_EQ(range.low->effects, range.high->effects);
    }
}

TEST(ParameterDescription, MembersFindTheFieldsTheirNamesFind)
{
    struct Case
    {
        // Has to be a reference: the check below compares addresses, and a copied field would have
        // an address of its own.
        const ParameterField& byMember;
        ParameterBlock block;
        const char* name;
    };
    // The last row for each block is its last described word, where a wrong offset computed from
    // the member pointer would be most likely to run into the reserved tail.
    const Case cases[] = {
        { parameterField(&InstrumentParams::activeBufferSize), ParameterBlock::instrument, "activeBufferSize" },
        { parameterField(&InstrumentParams::volume), ParameterBlock::instrument, "volume" },
        { parameterField(&InstrumentParams::outputLimiting), ParameterBlock::instrument, "outputLimiting" },
        { parameterField(&GroupParams::selectionMode), ParameterBlock::group, "selectionMode" },
        { parameterField(&GroupParams::pan), ParameterBlock::group, "pan" },
        { parameterField(&GroupParams::active), ParameterBlock::group, "active" },
        { parameterField(&SampleParams::rootKey), ParameterBlock::sample, "rootKey" },
        { parameterField(&SampleParams::loopEnd), ParameterBlock::sample, "loopEnd" },
        { parameterField(&SampleParams::chokeCluster), ParameterBlock::sample, "chokeCluster" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(&c.byMember, &parameterField(c.block, c.name)) << c.name;
    // The lookup by offset must lead every field back to itself, which also rules out two fields
    // at the same block and offset.
    for (const auto& field : parameterFields())
        EXPECT_EQ(&parameterFieldAt(field.block, field.offset), &field) << nameOf(field);
    // The reserved tail belongs to the block but to no field, so asking for its offset throws
    // instead of returning a neighbour.
    EXPECT_THROW(parameterFieldAt(ParameterBlock::instrument, offsetof(InstrumentParams, reserved)), std::logic_error);
}

// Checks knobs and combos together for ids and order, then each kind for its own rules. As sample
// fields are ruled out, an id below 100 must belong to the instrument block.
TEST(ParameterDescription, PlayerControlsDriveFieldsOfTheirIdsBlockWithinTheirRange)
{
    const auto knobs = playerKnobFields();
    const auto combos = playerComboFields();
    ASSERT_FALSE(knobs.empty());
    ASSERT_FALSE(combos.empty());
    for (const auto* list : { &knobs, &combos })
        for (size_t i = 0; i < list->size(); ++i)
        {
            const ParameterField& f = *(*list)[i];
            SCOPED_TRACE(nameOf(f));
            // Ids from 100 address groups; the sample block has no player control.
            EXPECT_EQ(f.player.id >= 100, f.block == ParameterBlock::group);
            EXPECT_NE(f.block, ParameterBlock::sample);
            EXPECT_GT(f.player.id, 0);
            EXPECT_STRNE(f.player.name, "");
            if (i > 0)
            {
                // Strictly rising ids prove uniqueness within one list. Knobs and combos are
                // compared separately, so this says nothing about an id used in both.
                EXPECT_LT((*list)[i - 1]->player.id, f.player.id) << "ids are unique and listed in order";
            }
        }
    for (const auto* f : knobs)
    {
        SCOPED_TRACE(nameOf(*f));
        EXPECT_EQ(playerKnobField(f->player.id), f);
        EXPECT_TRUE(f->type == ParameterType::float32 || f->type == ParameterType::int32);
        // A knob spans part or all of the field's range, never beyond it.
        EXPECT_GE(f->player.low, f->minimum);
        EXPECT_LE(f->player.high, f->maximum);
        EXPECT_LT(f->player.low, f->player.high);
        EXPECT_TRUE(f->player.choices.empty());
    }
    for (const auto* f : combos)
    {
        SCOPED_TRACE(nameOf(*f));
        EXPECT_EQ(playerComboField(f->player.id), f);
        EXPECT_EQ(f->type, ParameterType::choice);
        // Every stored choice has exactly one item.
        std::vector<int> values;
        // Items may be listed in any order, so their values are collected and sorted before the
        // comparison. For three choices, 2, 0, 1 passes, while 0, 1, 1 fails for the repeat and
        // the gap.
        for (const auto& choice : f->player.choices)
        {
            EXPECT_FALSE(choice.label.empty());
            values.push_back(choice.value);
        }
        std::sort(values.begin(), values.end());
        std::vector<int> every(f->choices.size());
        for (size_t v = 0; v < every.size(); ++v)
            every[v] = static_cast<int>(v);
        EXPECT_EQ(values, every);
    }
    // The player lookups answer an unknown id with null, unlike parameterFieldAt, which throws, so
    // callers have to check the result.
    EXPECT_EQ(playerKnobField(0), nullptr);
    EXPECT_EQ(playerComboField(99), nullptr);
}
