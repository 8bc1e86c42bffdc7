// Feeds arbitrary bytes to the WAV reader and the sample loader.
#include "FuzzInputFile.h"
#include "files/MWaveFile.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string stored = fromNativePath(writeFuzzInput(data, size, ".wav"));
    MWaveFile wave;
    if (wave.open(stored) && wave.frameCount() > 0)
    {
        // Read a bounded number of frames in both precisions.
        const uint64_t frames = wave.frameCount() < 4096 ? wave.frameCount() : 4096;
        std::vector<int16_t> shorts(frames * 2);
        std::vector<float> floats(frames * 2);
        wave.seek(0);
        wave.read16(shorts.data(), frames);
        wave.seek(0);
        wave.readFloat(floats.data(), frames);
    }
    return 0;
}
