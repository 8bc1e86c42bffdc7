// Feeds arbitrary bytes to the project and instrument file reader.
#include "FuzzInputFile.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/VXNReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One instrument for every run, as the editor keeps one. Memory mode keeps
    // damaged voice and buffer settings from taking a gigabyte per input.
    static MInstrument instrument;
    VXNReadOptions options;
    options.memoryMode = true;
    const std::string stored = fromNativePath(writeFuzzInput(data, size, ".vx2"));
    readVXN(instrument, stored, VXNAccept::projectsAndInstruments, options);
    return 0;
}
