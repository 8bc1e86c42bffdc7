/*
 * Tries the stored path first and then, if the instrument has a delegate, the one path it answers
 * with.
 */
#include "model/ImportedSampleLoad.h"

#include "model/MInstrument.h"

std::unique_ptr<MSample> loadSampleOrAsk(MInstrument& instrument, const std::string& storedPath)
{
    auto sample = std::make_unique<MSample>(&instrument, storedPath);
    if (sample->loaded)
        return sample;
    if (instrument.delegate == nullptr)
        return nullptr;
    // Starts zeroed, so a delegate that writes nothing counts as having no answer.
    char answer[512] = {};
    instrument.delegate->locateSample(storedPath.c_str(), answer);
    answer[511] = 0;
    if (answer[0] == 0)
        return nullptr;
    sample = std::make_unique<MSample>(&instrument, answer);
    return sample->loaded ? std::move(sample) : nullptr;
}
