// Feeds arbitrary bytes to the whole sample loading path: the WAV reader (or
// the framework's decoder for what it refuses), then the memory load and the
// streaming preload with its buffer fill, each in 16-bit and float precision.
#include "FuzzInputFile.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/SampleBufferFill.h"

#include <vector>

namespace
{
// Preload frames: enough to wrap a short loop several times, small enough to
// keep every run fast.
constexpr uint64_t kPreloadFrames = 2048;

void loadEveryWay(MInstrument& instrument, const std::string& path)
{
    for (const bool streaming : { false, true })
        for (const bool sixteenBit : { true, false })
        {
            instrument.params.activeDiskStreaming = streaming ? 1 : 0;
            instrument.params.activePrecision = sixteenBit ? 1 : 0;
            MSample sample(&instrument, path);
            if (!sample.loaded || !streaming)
                continue;
            // A refill where a stream continues, and one from a start moved
            // inside the data, as the disk thread and the editor do.
            const uint64_t next = fillBuffer(sample, kPreloadFrames,
                                             SampleBufferView { sample.data16.empty() ? nullptr : sample.data16.data(),
                                                                sample.dataFloat.empty() ? nullptr : sample.dataFloat.data(),
                                                                kPreloadFrames });
            sample.params.sampleStart = next % sample.frameCount();
            sample.clampRegion();
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One instrument for every run, as the editor keeps one.
    static MInstrument instrument;
    instrument.params.activeBufferSize = static_cast<int32_t>(kPreloadFrames);
    loadEveryWay(instrument, fromNativePath(writeFuzzInput(data, size, ".wav")));
    return 0;
}
