#include "engine/MEngine.h"
#include "engine/MInstrumentEngineState.h"
#include "model/MInstrument.h"

void MInstrument::seedRandom(uint32_t seed)
{
    StructureEdit edit(*this);
    engineState(*this).engine->random.seed(seed);
}
