#include "model/PlayState.h"

namespace
{
// Constant-initialised, so it is null before any static constructor runs.
PlayStateFactories factoriesInUse;
} // namespace

void setPlayStateFactories(PlayStateFactories factories)
{
    factoriesInUse = factories;
}

const PlayStateFactories& playStateFactories()
{
    return factoriesInUse;
}
