#pragma once

#include "model/LoopSeam.h"
#include "model/WaveformPeaks.h"

#include <memory>
#include <string>

// A sample's audio as the waveform view and the loop tools use it: the
// frames (for the seam, the loop tools and the frames drawn when zoomed far
// in) and the peaks every other zoom draws from. Built off the message
// thread, then shared read-only.
struct SampleWaveform
{
    std::string path; // the file read
    std::shared_ptr<const AudioFrames> audio;
    WaveformPeaks peaks;
    int sampleRate = 44100;
    int bitsPerSample = 16;
};

// Reads the file and builds the peaks; null with a reason when it cannot.
std::shared_ptr<const SampleWaveform> readSampleWaveform(const std::string& path, std::string& error);
