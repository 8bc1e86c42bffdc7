/*
 * Holds a StructureEdit on the instrument for exactly as long as the passed function runs.
 */
#include "player/plugin/PlayerEdits.h"

#include "model/MInstrument.h"

namespace PlayerEdits
{
void readStill(MInstrument& instrument, const std::function<void()>& read)
{
    const MInstrument::StructureEdit lock(instrument);
    read();
}
} // namespace PlayerEdits
