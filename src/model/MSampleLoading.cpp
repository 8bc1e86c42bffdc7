#include "files/MAudioFile.h"
#include "files/MEmbeddedSoundFile.h"
#include "files/MWaveFile.h"
#include "model/MInstrument.h"
#include "model/MSample.h"
#include "model/ParameterBlocks.h"
#include "model/SampleBufferFill.h"
#include "params/description/ParameterDescription.h"

#include <algorithm>
#include <new>
#include <optional>

std::unique_ptr<MSoundFile> openSoundFile(const std::string& path, std::FILE* file, uint64_t offset)
{
    if (file != nullptr)
    {
        auto embedded = std::make_unique<MEmbeddedSoundFile>();
        return embedded->open(path, file, offset) ? std::move(embedded) : nullptr;
    }
    auto wave = std::make_unique<MWaveFile>();
    if (wave->open(path, nullptr, 0))
        return wave;
    auto decoded = std::make_unique<MAudioFile>();
    return decoded->open(path, nullptr, 0) ? std::move(decoded) : nullptr;
}

MSample::MSample(MInstrument* owner, const std::string& path, std::FILE* file, uint64_t offset) : MSample(owner)
{
    load(path, file, offset);
}

bool MSample::load(const std::string& path, std::FILE* file, uint64_t offset)
{
    // Replacing the file of a sample of the instrument: no voice or buffer
    // fill may use the old source or data meanwhile.
    std::optional<MInstrument::StructureEdit> edit;
    if (instrument != nullptr && group != nullptr)
        edit.emplace(*instrument);
    std::unique_ptr<MSoundFile> next = openSoundFile(path, file, offset);
    // A source without frames has nothing a voice could play.
    if (next == nullptr || next->frameCount() == 0)
        return false;

    const bool firstLoad = source == nullptr;
    std::unique_ptr<MSoundFile> previous = std::move(source);
    const SampleParams previousParams = params;
    source = std::move(next);

    if (firstLoad)
    {
        // The envelope starts from its described defaults.
        for (const auto member :
             { &SampleParams::attackTime, &SampleParams::decayTime, &SampleParams::sustainLevel,
               &SampleParams::releaseTime })
        {
            const ParameterField& f = parameterField(member);
            writeParameter(&params, f, f.defaultValue);
        }
        params.loopMode = source->hasLoop() ? kLoopUntilEnd : kNoLoop;
        // Root notes are MIDI notes; a negative byte has no meaning as one.
        if (source->hasSampleInfo())
            params.rootKey = std::max<int32_t>(0, source->rootNote());
    }
    params.sampleEnd = source->frameCount() - 1;
    params.loopStart = source->hasLoop() ? source->loopStartFrame() : 0;
    params.loopEnd = source->hasLoop() ? source->loopEndFrame() : params.sampleEnd;

    if (!(diskStreaming ? preload() : loadAll()))
    {
        source = std::move(previous);
        params = previousParams;
        return false;
    }

    if (instrument != nullptr)
        instrument->updateCoefficients(*this);
    loaded = true;
    mono = source->channels() == 1;
    return true;
}

namespace
{
// Allocates values zeroed values of the sample's precision, lets fill write
// them (one of its two pointers is set) and makes them the sample's data.
// False when the memory cannot be had; the old data then stays.
template <typename Fill> bool replaceData(MSample& sample, uint64_t values, Fill fill)
{
    try
    {
        if (sample.sixteenBit)
        {
            std::vector<int16_t> buffer(static_cast<size_t>(values));
            fill(buffer.data(), nullptr);
            sample.data16 = std::move(buffer);
            sample.dataFloat.clear();
        }
        else
        {
            std::vector<float> buffer(static_cast<size_t>(values));
            fill(nullptr, buffer.data());
            sample.dataFloat = std::move(buffer);
            sample.data16.clear();
        }
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}
} // namespace

bool MSample::loadAll()
{
    if (source == nullptr || !source->isOpen())
        return false;
    const uint64_t frames = source->frameCount();
    source->seek(0);
    const bool filled = replaceData(*this, frames * static_cast<uint64_t>(source->channels()),
                                    [&](int16_t* values16, float* valuesFloat)
                                    {
                                        if (values16 != nullptr)
                                            source->read16(values16, frames);
                                        else
                                            source->readFloat(valuesFloat, frames);
                                    });
    source->close();
    return filled;
}

bool MSample::preload()
{
    if (source == nullptr)
        return false;
    source->reopen();
    if (!source->isOpen())
        return false;
    const bool filled = replaceData(
        *this, preloadFrames * static_cast<uint64_t>(source->channels()),
        [&](int16_t* values16, float* valuesFloat) {
            fillBuffer(*this, params.sampleStart, SampleBufferView { values16, valuesFloat, preloadFrames });
        });
    source->close();
    return filled;
}
