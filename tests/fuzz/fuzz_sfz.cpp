// Feeds arbitrary text to the SFZ parser and maps what it reads; every
// #include reads the same input again, so nesting is exercised too.
#include "model/SfzImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SfzIncludeReader readInclude = [&](const std::string&, std::string& included, std::string&)
    {
        included = text;
        return true;
    };
    SfzDocument document;
    std::string error;
    if (!parseSfz(text, "fuzz.sfz", readInclude, document, error))
        return 0;
    ImportPlan plan;
    ImportReport report;
    planSfzImport(document, "/nonexistent/fuzz.sfz", plan, report, error);
    return 0;
}
