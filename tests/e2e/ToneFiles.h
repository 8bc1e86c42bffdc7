#pragma once

#include "support/ExsBuilder.h"
#include "support/WavBuilder.h"

#include <juce_core/juce_core.h>

#include <cmath>

// Sample files a user brings: a looped tone that sounds at a known pitch on
// its root key, and an EXS instrument that refers to such files.
namespace tone_files
{
// 200 frames per period at 44.1 kHz.
constexpr double toneFrequency = 220.5;
constexpr int periodFrames = 200;

inline bool writeTone(const juce::File& file, int rootKey)
{
    std::vector<int16_t> frames(static_cast<size_t>(periodFrames * 100));
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * juce::MathConstants<double>::pi *
                                                             static_cast<double>(i) / periodFrames));
    const auto bytes = WavBuilder()
                           .pcm16(1)
                           .sampler(static_cast<uint32_t>(rootKey),
                                    { { static_cast<uint32_t>(periodFrames * 10),
                                        static_cast<uint32_t>(frames.size() - 1) } })
                           .data16(frames)
                           .bytes();
    file.getParentDirectory().createDirectory();
    return file.replaceWithData(bytes.data(), bytes.size());
}

// One group, one zone over keys 36-96 with its root key, one sample named
// sampleName that its author kept in a folder this machine does not have.
inline bool writeExs(const juce::File& file, const char* sampleName, int rootKey)
{
    ExsBuilder b(false);
    b.header("Imported", 1, 1, 1);
    b.zone(0, static_cast<uint8_t>(rootKey), 0, 0, 0, 36, 96, 0, 127, 0, 0, 0, 0, 0, 0, 0);
    b.group(0, 0, 127, 1, 0, 0, 0, 0, 0, 127);
    b.sample(sampleName, "/Users/author/Library/Sounds");
    file.getParentDirectory().createDirectory();
    return file.replaceWithData(b.bytes.data(), b.bytes.size());
}
} // namespace tone_files
