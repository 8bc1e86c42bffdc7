#include "model/CrossfadedSample.h"

#include "files/SamplePaths.h"
#include "model/LoopCrossfade.h"
#include "model/MInstrument.h"
#include "model/MSample.h"
#include "model/ParameterBlocks.h"
#include "model/SampleAudioRead.h"

#include <filesystem>

std::unique_ptr<MSample> makeCrossfadedSample(MInstrument& instrument, const MSample& sample, int64_t fadeFrames,
                                              std::string& error)
{
    return makeCrossfadedSample(instrument, sample.params, loadedAudioPath(sample), fadeFrames, error);
}

std::unique_ptr<MSample> makeCrossfadedSample(MInstrument& instrument, const SampleParams& params,
                                              const std::string& path, int64_t fadeFrames, std::string& error)
{
    const LoopPoints loop { static_cast<int64_t>(params.loopStart), static_cast<int64_t>(params.loopEnd) };
    if (params.loopMode != kLoopUntilEnd)
    {
        error = "the sample does not loop";
        return nullptr;
    }
    SampleAudio read;
    if (!readSampleAudio(path, read, error))
        return nullptr;
    if (!isMeasurableLoop(read.audio, loop) || usableFadeFrames(loop, fadeFrames) < 1)
    {
        error = "the loop leaves no frames to fade (it starts at the first frame or is shorter than two)";
        return nullptr;
    }
    WaveFormat format;
    format.sampleRate = read.sampleRate;
    // Integer files keep their width; a float or wider one is written as float.
    format.bitsPerSample = read.bitsPerSample == 16 || read.bitsPerSample == 24 ? read.bitsPerSample : 32;
    format.rootKey = params.rootKey;
    const std::string target = crossfadeFileFor(toNativePath(path));
    if (!writeLoopedWave(crossfadeLoop(read.audio, loop, fadeFrames), loop, format, target, error))
        return nullptr;

    auto replacement = std::make_unique<MSample>(&instrument, fromNativePath(target));
    if (!replacement->loaded)
    {
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
        error = "the crossfaded copy cannot be read back";
        return nullptr;
    }
    replacement->storedPath = fromNativePath(target);
    replacement->params = params; // same length and loop: every setting carries over
    replacement->clampRegion();
    return replacement;
}
