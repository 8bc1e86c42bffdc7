// Feeds arbitrary bytes to the EXS24 parser.
#include "model/ExsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ExsFile exs;
    std::string error;
    parseExsFile(data, size, exs, error);
    return 0;
}
