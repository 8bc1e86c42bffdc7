#include "model/MGroup.h"
#include "model/MInstrument.h"
#include "model/MSample.h"
#include "model/MappingCheck.h"
#include "model/ParameterBlocks.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
struct MappedZone
{
    int keyLow, keyHigh, velocityLow, velocityHigh;
};

// The defaults describe a stacking group over the full map, so a case gives only what differs.
// Cases fill the members by position: { kRoundRobin, 60, 72 } sets the mode and the key range and
// leaves the velocities at 0 to 127. Changing the member order would change what the cases mean.
struct GroupSetup
{
    int overlapMode = kStackTrigger;
    int keyLow = 0, keyHigh = 127, velocityLow = 0, velocityHigh = 127;
    bool releaseTrigger = false;
    float releaseTriggerDecay = 0.0f;
};

struct MappingCase
{
    const char* name;
    GroupSetup group;
    std::vector<MappedZone> zones;
    MappingArea played;                  // empty when no zone can play
    std::vector<MappingFinding> overlaps; // group index 0
    // Areas only: the test itself checks the group index and the empty sample list of each hole.
    std::vector<MappingArea> holes;
};

void fill(MGroup& group, const GroupSetup& setup, const std::vector<MappedZone>& zones)
{
    group.params.overlapMode = setup.overlapMode;
    group.params.keyLow = setup.keyLow;
    group.params.keyHigh = setup.keyHigh;
    group.params.velocityLow = setup.velocityLow;
    group.params.velocityHigh = setup.velocityHigh;
    group.params.releaseTrigger = setup.releaseTrigger ? 1 : 0;
    group.params.releaseTriggerDecay = setup.releaseTriggerDecay;
    for (const MappedZone& z : zones)
    {
        auto sample = std::make_unique<MSample>(nullptr);
        sample->params.keyLow = z.keyLow;
        sample->params.keyHigh = z.keyHigh;
        sample->params.velocityLow = z.velocityLow;
        sample->params.velocityHigh = z.velocityHigh;
        group.addSample(std::move(sample));
    }
}

std::string describe(const MappingArea& a)
{
    return "keys " + std::to_string(a.keyLow) + "-" + std::to_string(a.keyHigh) + " velocities "
           + std::to_string(a.velocityLow) + "-" + std::to_string(a.velocityHigh);
}

void PrintTo(const MappingCase& c, std::ostream* os)
{
    *os << c.name;
}

class MappingCheckCases : public ::testing::TestWithParam<MappingCase>
{
};
} // namespace

// This printer and the next are outside the unnamed namespace because their types are, and the
// lookup goes by the type's namespace.
void PrintTo(const MappingArea& a, std::ostream* os)
{
    *os << describe(a);
}

void PrintTo(const MappingFinding& f, std::ostream* os)
{
    *os << "group " << f.group << " " << describe(f.area) << " samples";
    for (const int s : f.samples)
        *os << " " << s;
}

TEST_P(MappingCheckCases, FindsTheOverlapsAndHolesOfTheGroup)
{
    const MappingCase& c = GetParam();
    MGroup group;
    fill(group, c.group, c.zones);

    const GroupMappingCheck check = checkGroupMapping(group, 0);
    EXPECT_EQ(check.group, 0);
    EXPECT_EQ(check.played, c.played);
    EXPECT_EQ(check.overlaps, c.overlaps);
    std::vector<MappingArea> holes;
    for (const MappingFinding& hole : check.holes)
    {
        EXPECT_TRUE(hole.samples.empty());
        EXPECT_EQ(hole.group, 0);
        holes.push_back(hole.area);
    }
    EXPECT_EQ(holes, c.holes);
    EXPECT_EQ(check.clean(), c.overlaps.empty() && c.holes.empty());
}

// Velocity 0 is a note-off, so only release-trigger groups with a decay play
// it; zones starting at velocity 1 leave no hole elsewhere.
INSTANTIATE_TEST_SUITE_P(
    MappingCheck, MappingCheckCases,
    ::testing::Values(
        MappingCase { "SideBySideZonesAreClean", {}, { { 36, 59, 0, 127 }, { 60, 84, 1, 127 } }, { 36, 84, 1, 127 }, {}, {} },
        MappingCase { "EmptyGroupIsClean", {}, {}, {}, {}, {} },
        MappingCase { "StackedZonesOverlapWhereTheyMeet",
               {},
               { { 36, 64, 0, 127 }, { 60, 84, 0, 127 } },
               { 36, 84, 1, 127 },
               { { 0, { 60, 64, 1, 127 }, { 0, 1 } } },
               {} },
        MappingCase { "IdenticalZonesOverlapInStackMode",
               {},
               { { 60, 72, 0, 127 }, { 60, 72, 0, 127 } },
               { 60, 72, 1, 127 },
               { { 0, { 60, 72, 1, 127 }, { 0, 1 } } },
               {} },
        MappingCase { "UnknownModeIsPlayedAsAStack",
               { 9 },
               { { 60, 72, 0, 127 }, { 60, 72, 0, 127 } },
               { 60, 72, 1, 127 },
               { { 0, { 60, 72, 1, 127 }, { 0, 1 } } },
               {} },
        MappingCase { "RoundRobinSiblingsAreNotReported",
               { kRoundRobin },
               { { 60, 72, 0, 127 }, { 60, 72, 0, 127 }, { 60, 72, 0, 127 } },
               { 60, 72, 1, 127 },
               {},
               {} },
        MappingCase { "TotalRandomSiblingsAreNotReported",
               { kTotalRandom },
               { { 60, 72, 1, 127 }, { 60, 72, 1, 127 }, { 73, 80, 1, 127 } },
               { 60, 80, 1, 127 },
               {},
               {} },
        // Both play exactly keys 60-72: the group plays no other key.
        MappingCase { "ZonesIdenticalWithinTheGroupRangeAreSiblings",
               { kRoundRobin, 60, 72 },
               { { 0, 127, 0, 127 }, { 60, 100, 1, 127 } },
               { 60, 72, 1, 127 },
               {},
               {} },
        MappingCase { "RobinZoneOverlappingSiblingsIsReportedWithThem",
               { kRandomRobin },
               { { 60, 72, 0, 127 }, { 60, 72, 0, 127 }, { 70, 80, 0, 127 } },
               { 60, 80, 1, 127 },
               { { 0, { 70, 72, 1, 127 }, { 0, 1, 2 } } },
               {} },
        MappingCase { "RobinZonesWithDifferentVelocitiesOverlap",
               { kRoundRobin },
               { { 60, 72, 0, 127 }, { 60, 72, 0, 63 } },
               { 60, 72, 1, 127 },
               { { 0, { 60, 72, 1, 63 }, { 0, 1 } } },
               {} },
        MappingCase { "OverlapsSplitWhereTheSamplesChange",
               {},
               { { 60, 70, 0, 127 }, { 65, 75, 0, 127 }, { 68, 68, 100, 127 } },
               { 60, 75, 1, 127 },
               { { 0, { 65, 67, 1, 127 }, { 0, 1 } },
                 { 0, { 68, 68, 1, 99 }, { 0, 1 } },
                 { 0, { 68, 68, 100, 127 }, { 0, 1, 2 } },
                 { 0, { 69, 70, 1, 127 }, { 0, 1 } } },
               {} },
        MappingCase { "KeysWithoutZoneAreAHole", {}, { { 36, 47, 0, 127 }, { 50, 60, 0, 127 } }, { 36, 60, 1, 127 }, {},
               { { 48, 49, 1, 127 } } },
        MappingCase { "VelocitiesWithoutZoneAreAHole",
               {},
               { { 60, 72, 1, 63 }, { 60, 72, 80, 127 } },
               { 60, 72, 1, 127 },
               {},
               { { 60, 72, 64, 79 } } },
        MappingCase { "HoleAboveTheLoudestZone", {}, { { 60, 60, 0, 100 } }, { 60, 60, 1, 127 }, {}, { { 60, 60, 101, 127 } } },
        MappingCase { "HoleBelowTheGroupsVelocityRangeIsIgnored",
               { kStackTrigger, 0, 127, 40, 127 },
               { { 60, 61, 40, 127 } },
               { 60, 61, 40, 127 },
               {},
               {} },
        MappingCase { "HoleSpanningKeysOfDifferentZones",
               {},
               { { 60, 64, 0, 127 }, { 65, 72, 0, 63 }, { 73, 75, 0, 127 } },
               { 60, 75, 1, 127 },
               {},
               { { 65, 72, 64, 127 } } },
        MappingCase { "DecayingReleaseTriggerPlaysVelocityZero",
               { kStackTrigger, 0, 127, 0, 127, true, 500.0f },
               { { 60, 61, 1, 127 } },
               { 60, 61, 0, 127 },
               {},
               { { 60, 61, 0, 0 } } },
        MappingCase { "ReleaseTriggerWithoutDecayKeepsTheNoteVelocity",
               { kStackTrigger, 0, 127, 0, 127, true, 0.0f },
               { { 60, 61, 1, 127 } },
               { 60, 61, 1, 127 },
               {},
               {} },
        MappingCase { "ZonesOutsideTheGroupRangeNeverPlay", { kStackTrigger, 0, 59 }, { { 60, 72, 0, 127 } }, {}, {}, {} },
        // Bounds read from a damaged file lie outside the map.
        MappingCase { "BoundsBeyondTheMapAreLimitedToIt",
               { kStackTrigger, -5, 500, -3, 300 },
               { { 100, 300, 0, 200 }, { -20, 99, -1, 127 } },
               { 0, 127, 1, 127 },
               {},
               {} },
        MappingCase { "InvertedZoneCoversNothing", {}, { { 60, 72, 0, 127 }, { 72, 60, 127, 0 } }, { 60, 72, 1, 127 }, {},
               {} }),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

TEST(MappingCheck, FindingsNameTheirGroup)
{
    MInstrument instrument;
    // Takes away the default group, so that the two groups added next have indices 0 and 1.
    instrument.clear();
    fill(*instrument.addGroup("Clean"), {}, { { 60, 72, 0, 127 } });
    fill(*instrument.addGroup("Faulty"), {}, { { 60, 72, 0, 127 }, { 72, 80, 0, 100 } });

    const MappingCheck check = checkMapping(instrument);
    ASSERT_EQ(check.groups.size(), 2u);
    EXPECT_TRUE(check.groups[0].clean());
    EXPECT_FALSE(check.clean());
    const GroupMappingCheck& faulty = check.groups[1];
    EXPECT_EQ(faulty.group, 1);
    ASSERT_EQ(faulty.overlaps.size(), 1u);
    // The zones share only key 72, and the second one ends at velocity 100, so they overlap there
    // from 1 to 100.
    EXPECT_EQ(faulty.overlaps[0], (MappingFinding { 1, { 72, 72, 1, 100 }, { 0, 1 } }));
    ASSERT_EQ(faulty.holes.size(), 1u);
    // Above velocity 100 the first zone still covers key 72, so the hole begins at key 73.
    EXPECT_EQ(faulty.holes[0], (MappingFinding { 1, { 73, 80, 101, 127 }, {} }));
}
