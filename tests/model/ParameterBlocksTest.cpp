/*
 * Fixes the byte layout of the instrument, group and sample parameter blocks, which the tests copy
 * to and from raw bytes. New objects must have zeroed reserved bytes, and reserved bytes that are
 * set must survive a copy.
 */
#include "model/MInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
bool allZero(const uint8_t* bytes, size_t n)
{
    return std::all_of(bytes, bytes + n, [](uint8_t b) { return b == 0; });
}
} // namespace

TEST(ParameterBlocks, NewObjectsHaveZeroReservedBytes)
{
    MInstrument instrument;
    EXPECT_EQ(instrument.params.reserved0, 0);
    EXPECT_TRUE(allZero(instrument.params.reserved, sizeof(instrument.params.reserved)));
    MGroup* group = instrument.addGroup("g");
    EXPECT_TRUE(allZero(group->params.reserved, sizeof(group->params.reserved)));
    MSample sample(&instrument);
    EXPECT_TRUE(allZero(sample.params.reserved, sizeof(sample.params.reserved)));
}

TEST(ParameterBlocks, ByteImageMatchesStoredLayout)
{
    // A block written field by field must read back from the documented
    // offsets, little-endian.
    SampleParams s {};
    s.velocityHigh = 100;
    s.velocityLow = 20;
    // Each byte of this value is different, so its place in memory shows the byte order: the
    // lowest, 0x08, comes first at 0x20 and the highest, 0x01, last at 0x27.
    s.sampleEnd = 0x0102030405060708ull;
    s.chokeCluster = 7;
    uint8_t bytes[sizeof(SampleParams)];
    std::memcpy(bytes, &s, sizeof(s));
    EXPECT_EQ(bytes[0x0C], 100); // velocity high end comes first
    EXPECT_EQ(bytes[0x10], 20);
    EXPECT_EQ(bytes[0x20], 0x08);
    EXPECT_EQ(bytes[0x27], 0x01);
    EXPECT_EQ(bytes[0x5C], 7);

    GroupParams g {};
    // Four different values, so that a swapped pair shows: keys are stored low end first,
    // velocities high end first.
    g.keyLow = 3;
    g.keyHigh = 90;
    g.velocityHigh = 110;
    g.velocityLow = 5;
    uint8_t gb[sizeof(GroupParams)];
    std::memcpy(gb, &g, sizeof(g));
    EXPECT_EQ(gb[0x30], 3);
    EXPECT_EQ(gb[0x34], 90);
    EXPECT_EQ(gb[0x38], 110);
    EXPECT_EQ(gb[0x3C], 5);

    InstrumentParams i {};
    i.themeColour = 0xAABBCCDDu;
    uint8_t ib[sizeof(InstrumentParams)];
    std::memcpy(ib, &i, sizeof(i));
    EXPECT_EQ(ib[0x64], 0xDD);
    EXPECT_EQ(ib[0x67], 0xAA);
}

TEST(ParameterBlocks, ReservedBytesSurviveACopyThroughBytes)
{
    MInstrument instrument;
    // Nonzero marks far apart in the reserved area show that the copy carries bytes no named field
    // covers.
    instrument.params.reserved[0] = 0x5A;
    instrument.params.reserved[483] = 0xA5;
    uint8_t bytes[sizeof(InstrumentParams)];
    std::memcpy(bytes, &instrument.params, sizeof(bytes));
    InstrumentParams back;
    std::memcpy(&back, bytes, sizeof(bytes));
    EXPECT_EQ(back.reserved[0], 0x5A);
    EXPECT_EQ(back.reserved[483], 0xA5);
}
