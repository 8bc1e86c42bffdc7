#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// The readers take paths, so each fuzz input is written to one scratch file
// (in memory-backed /dev/shm when there is one) that is reused for every run.
inline std::string writeFuzzInput(const uint8_t* data, size_t size, const char* suffix)
{
    static const std::string path = [suffix]
    {
        const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(folder) + "/vorla-fuzz-" + std::to_string(getpid()) + suffix;
    }();
    if (std::FILE* f = std::fopen(path.c_str(), "wb"))
    {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}
