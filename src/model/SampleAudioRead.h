#pragma once

#include "model/LoopSeam.h"

#include <string>

class MSample;

struct SampleAudio
{
    AudioFrames audio;
    int sampleRate = 44100;
    int bitsPerSample = 16;
};

// Reads a whole audio file (its first two channels) through a source of its
// own, so that a file the disk thread streams from is not disturbed. False
// with a reason when it cannot be read.
bool readSampleAudio(const std::string& storedPath, SampleAudio& out, std::string& error);

// The file a sample was loaded from, as found then (its stored path may be
// relative to the project); the stored path when it has no source.
std::string loadedAudioPath(const MSample& sample);
