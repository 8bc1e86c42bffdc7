/*
 * Records what a sink plays and measures the result. A parec process writes raw samples to a
 * temporary file; the constructor waits for its first bytes, so sound made afterwards is caught,
 * and stop() ends the process before it reads the file. The measuring functions know nothing of
 * the process: they take a vector of samples and frame positions, with SinkRecording::rate as the
 * time base.
 */
#include "e2e/SinkRecording.h"

#include <algorithm>
#include <cmath>

SinkRecording::SinkRecording(const juce::String& sink) : file(juce::File::createTempFile(".raw"))
{
    // exec puts parec in the shell's place, so that kill() reaches the recorder itself and not a
    // shell around it.
    const auto command = "exec parec --device=" + sink + ".monitor --format=s16le --rate=" + juce::String(rate) +
                         " --channels=1 --raw --latency-msec=20 > " + file.getFullPathName().quoted();
    started = process.start(juce::StringArray { "sh", "-c", command }, 0);
    // parec writes from when it is connected; wait until the first bytes arrive.
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    // After 10 seconds without data the wait ends, and isRecording() then says false.
    while (started && file.getSize() == 0 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep(20);
}

SinkRecording::~SinkRecording()
{
    if (process.isRunning())
        process.kill();
    file.deleteFile();
}

bool SinkRecording::isRecording() const
{
    return started && file.getSize() > 0;
}

std::vector<float> SinkRecording::stop()
{
    process.kill();
    process.waitForProcessToFinish(5000);
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    // Two bytes make a frame; an odd last byte is dropped. Dividing by 32768 maps 16384 to 0.5 and
    // the lowest value to -1.
    std::vector<float> samples(data.getSize() / 2);
    const auto* raw = static_cast<const int16_t*>(data.getData());
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(raw[i]) / 32768.0f;
    return samples;
}

// The range is cut at the signal's end; an empty one gives 0.
float peakLevel(const std::vector<float>& signal, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, signal.size()); ++i)
        peak = std::max(peak, std::abs(signal[i]));
    return peak;
}

std::vector<SoundStretch> soundingStretches(const std::vector<float>& signal)
{
    // Windows of 441 frames, 10 ms each; a gap closes below 6615 frames.
    constexpr size_t window = SinkRecording::rate / 100;
    constexpr size_t closedGap = 15 * window;
    std::vector<SoundStretch> stretches;
    for (size_t at = 0; at + window <= signal.size(); at += window)
    {
        if (peakLevel(signal, at, at + window) < 0.01f)
            continue;
        // With a stretch ending at 4410, sound at 8820 (gap 4410) extends it, while sound at 13230
        // (gap 8820) begins a new one.
        if (!stretches.empty() && at - stretches.back().end < closedGap)
            stretches.back().end = at + window;
        else
            stretches.push_back({ at, at + window });
    }
    return stretches;
}

double fundamentalFrequency(const std::vector<float>& signal, size_t from, size_t to)
{
    to = std::min(to, signal.size());
    const int minLag = SinkRecording::rate / 2000;
    const int maxLag = SinkRecording::rate / 50;
    // The range must be longer than 1764 frames, twice the longest period, or the answer is 0.
    if (to <= from + static_cast<size_t>(2 * maxLag))
        return 0.0;
    const auto length = static_cast<int>(to - from) - maxLag;
    const auto correlation = [&](int lag) {
        double sum = 0.0;
        for (int i = 0; i < length; ++i)
            sum += static_cast<double>(signal[from + static_cast<size_t>(i)]) *
                   signal[from + static_cast<size_t>(i + lag)];
        return sum;
    };
    std::vector<double> values(static_cast<size_t>(maxLag + 2), 0.0);
    for (int lag = minLag; lag <= maxLag + 1; ++lag)
        values[static_cast<size_t>(lag)] = correlation(lag);
    const double energy = correlation(0);
    if (energy <= 0.0)
        return 0.0;
    // The first lag whose correlation comes close to the best is the period,
    // so that a multiple of the period does not win.
    const double best = *std::max_element(values.begin() + minLag, values.end());
    for (int lag = minLag + 1; lag <= maxLag; ++lag)
    {
        const auto v = values[static_cast<size_t>(lag)];
        // A tone with a period of 200 frames also peaks at 400, 600 and 800; the first peak within
        // 90 % of the best gives 220.5 Hz.
        if (v >= 0.9 * best && v >= values[static_cast<size_t>(lag - 1)] && v >= values[static_cast<size_t>(lag + 1)])
        {
            // A parabola through the peak and its neighbours finds it between frames.
            const double a = values[static_cast<size_t>(lag - 1)], c = values[static_cast<size_t>(lag + 1)];
            // Neighbours of 0.8 and 0.9 around 1.0 shift the peak by 0.17 towards the higher one.
            // A flat top divides zero by zero, hence the isfinite check below.
            const double shift = 0.5 * (a - c) / (a - 2.0 * v + c);
            return SinkRecording::rate / (lag + (std::isfinite(shift) ? shift : 0.0));
        }
    }
    return 0.0;
}

// Twelve keys double the frequency: 220.5 Hz at root key 69 gives 441 Hz on key 81.
double noteFrequency(int key, int rootKey, double rootFrequency)
{
    return rootFrequency * std::pow(2.0, (key - rootKey) / 12.0);
}
