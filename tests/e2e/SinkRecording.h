#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// What the sound server's null sink played, recorded from its monitor with
// parec as 16-bit mono at 44.1 kHz, from construction to stop().
class SinkRecording
{
public:
    static constexpr int rate = 44100;

    explicit SinkRecording(const juce::String& sink);
    ~SinkRecording();

    bool isRecording() const;
    std::vector<float> stop();

private:
    juce::File file;
    juce::ChildProcess process;
    bool started = false;
};

// A stretch of the recording above -40 dBFS, in frames.
struct SoundStretch
{
    size_t begin = 0, end = 0;
    double seconds() const { return static_cast<double>(end - begin) / SinkRecording::rate; }
};

// Stretches of sound; gaps shorter than 150 ms (a dropout of a loaded
// machine) do not split one.
std::vector<SoundStretch> soundingStretches(const std::vector<float>& signal);

float peakLevel(const std::vector<float>& signal, size_t from, size_t to);

// The fundamental frequency of a periodic stretch (autocorrelation), 0 when
// there is no clear period between 50 and 2000 Hz.
double fundamentalFrequency(const std::vector<float>& signal, size_t from, size_t to);

// The frequency of a note on a key when the sample's own pitch at its root
// key is rootFrequency.
double noteFrequency(int key, int rootKey, double rootFrequency);
