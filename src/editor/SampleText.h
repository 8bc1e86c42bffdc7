#pragma once

#include <juce_core/juce_core.h>

class MSample;

// How views name a sample: the path of its audio file (as stored, or as its
// source opened it) and the file's name alone.
juce::String samplePath(const MSample& sample);
juce::String sampleFileName(const MSample& sample);
