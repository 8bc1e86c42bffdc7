// Feeds arbitrary text to the DecentSampler preset reader and maps what it reads.
#include "model/DecentPresetImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImportPlan plan;
    ImportReport report;
    std::string error;
    planDecentPreset(std::string_view(reinterpret_cast<const char*>(data), size), "/nonexistent/fuzz.dspreset", plan,
                     report, error);
    return 0;
}
