#pragma once

#include "engine/CellTable.h"
#include "model/MGroup.h"

#include <cstdint>

// The engine's run-time state of a group: what picks its samples for a note.
class MGroupEngineState final : public MGroupPlayState
{
public:
    // Samples by key and velocity; rebuilt whenever samples or their mappings
    // change, once at the end of the structure edit that changed them (so a
    // load or a batch of adds rebuilds it once, not once per sample).
    CellTable cellTable;
    bool cellTableStale = false;
    int32_t stackIndex = 0;      // position of the stack-trigger iteration
    int32_t roundRobinIndex = 0; // the last sample round robin played
};

// Every group has one while the engine is linked (it makes the groups' play
// states), so the engine never tests for null.
inline MGroupEngineState& engineState(MGroup& group)
{
    return static_cast<MGroupEngineState&>(*group.playState());
}

inline const MGroupEngineState& engineState(const MGroup& group)
{
    return static_cast<const MGroupEngineState&>(*group.playState());
}
