// With the engine linked, every instrument and group is made with the play
// state the engine gives it, and a group keeps its table's state while it is
// out of the instrument.
#include "engine/MGroupEngineState.h"
#include "engine/MInstrumentEngineState.h"
#include "model/MInstrument.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

TEST(PlayState, EveryInstrumentAndGroupIsPlayedByTheEngine)
{
    MInstrument instrument;
    EXPECT_NE(dynamic_cast<MInstrumentEngineState*>(instrument.playState()), nullptr);
    EXPECT_EQ(&engineState(instrument).instrument, &instrument);
    const MGroup standalone;
    for (const MGroup* group : std::initializer_list<const MGroup*> { instrument.groups.front().get(),
                                                                      instrument.addGroup("Added"), &standalone })
        EXPECT_NE(dynamic_cast<MGroupEngineState*>(group->playState()), nullptr) << group->name;
}

TEST(PlayState, AReturningGroupIsRebuiltOnlyWhenItLeftWithAStaleTable)
{
    TempFolder dir;
    const std::string audio = dir.write("a.wav", WavBuilder().pcm16(1).data16(std::vector<int16_t>(100, 1000)).bytes());
    for (const bool leavesStale : { true, false })
    {
        MInstrument instrument;
        instrument.params.activeDiskStreaming = instrument.params.diskStreaming = 0;
        MGroup* group = instrument.addGroup("Leaving");
        std::unique_ptr<MGroup> detached;
        {
            // Inside one edit the table is rebuilt only when the edit ends,
            // so a group detached within it leaves with its table stale.
            const MInstrument::StructureEdit edit(instrument);
            auto sample = std::make_unique<MSample>(&instrument, audio);
            sample->params.keyLow = sample->params.keyHigh = 30;
            sample->params.velocityLow = 0;
            sample->params.velocityHigh = 127;
            instrument.addSample(group, std::move(sample));
            if (leavesStale)
                detached = instrument.detachGroup(group);
        }
        if (!leavesStale)
            detached = instrument.detachGroup(group);
        ASSERT_EQ(detached.get(), group);
        const uint64_t rebuilds = engineState(*group).cellTable.rebuildCount();
        EXPECT_EQ(rebuilds, leavesStale ? 0u : 1u);

        instrument.insertGroup(std::move(detached), 1);
        EXPECT_EQ(engineState(*group).cellTable.rebuildCount(), 1u) << leavesStale;
        EXPECT_EQ(engineState(*group).cellTable.cell(30, 64).size(), 1u) << leavesStale;
    }
}
