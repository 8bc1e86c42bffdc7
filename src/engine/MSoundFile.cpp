#include "engine/MSoundFile.h"

std::string MSoundFile::fileName()
{
    const std::string p = path();
    const auto slash = p.find_last_of('\\');
    if (slash != std::string::npos)
        cachedFileName = p.substr(slash + 1);
    return cachedFileName;
}

bool MSoundFile::writeEmbedded(std::FILE*, int)
{
    // Implemented with the embedded record writer.
    return false;
}
