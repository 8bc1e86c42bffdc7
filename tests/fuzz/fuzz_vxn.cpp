// Feeds arbitrary bytes to the project and instrument file reader.
#include "FuzzInputFile.h"
#include "engine/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/VXNReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MInstrument* instrument = []
    {
        auto* i = new MInstrument();
        i->params.activeDiskStreaming = 0;
        return i;
    }();
    const std::string stored = fromNativePath(writeFuzzInput(data, size, ".vx2"));
    readVXN(*instrument, stored, VXNAccept::projectsAndInstruments);
    return 0;
}
