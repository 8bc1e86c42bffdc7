/*
 * Reseeds the engine's random generator inside a structure edit, so no block draws from it
 * meanwhile.
 */
#include "engine/MEngine.h"
#include "model/MInstrument.h"

void MInstrument::seedRandom(uint32_t seed)
{
    StructureEdit edit(*this);
    engine->random.seed(seed);
}
