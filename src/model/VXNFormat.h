#pragma once

#include <cstdint>

// Constants of the project (".vx2") and instrument (".vxn") file format.
namespace vxn
{
constexpr char kMagic[4] = { 'V', 'X', 'N', ' ' };
constexpr uint32_t kWrittenVersion = 270;
constexpr uint32_t kOldestReadableVersion = 200;
constexpr uint8_t kProjectFlag = 0;    // audio referenced by path
constexpr uint8_t kInstrumentFlag = 1; // audio data embedded

// Characters a text field may hold before its terminating NUL.
constexpr uint64_t kTextLimit = 1023;
constexpr uint64_t kLayoutLimit = 52428800 - 1;

// Replacements the reader asks for before it stops asking.
constexpr int kMaxFailedReplacements = 3;

// Fraction of the work done before sample s of sampleCount in group g of
// groupCount, in single precision.
inline float progressFraction(int s, int sampleCount, int g, int groupCount)
{
    return static_cast<float>(s) / static_cast<float>(sampleCount) / static_cast<float>(groupCount) +
           static_cast<float>(g) / static_cast<float>(groupCount);
}
} // namespace vxn
