// Paint time of the waveform view for a 10-minute stereo sample at 48 kHz,
// 1920 pixels wide, at zooms from the whole file down to 16 pixels a frame,
// with its four markers. Target: every zoom well under a frame (16 ms).
//
//   tests/run-under-xvfb.sh build/bench/WaveformPaintBenchmark [RUNS]
#include "editor/CWaveformView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int64_t kFrames = int64_t { 10 } * 60 * 48000;

std::shared_ptr<const SampleWaveform> tenMinutes()
{
    auto audio = std::make_shared<AudioFrames>();
    audio->channels = 2;
    audio->values.resize(static_cast<size_t>(kFrames) * 2);
    for (int64_t i = 0; i < kFrames; ++i)
    {
        const double t = static_cast<double>(i) / 48000.0;
        const auto v = static_cast<float>(0.7 * std::exp(-t / 200.0) * std::sin(2.0 * M_PI * 220.0 * t));
        audio->values[static_cast<size_t>(2 * i)] = v;
        audio->values[static_cast<size_t>(2 * i + 1)] = 0.9f * v;
    }
    auto waveform = std::make_shared<SampleWaveform>();
    waveform->sampleRate = 48000;
    waveform->peaks = WaveformPeaks(2);
    waveform->peaks.append(audio->values.data(), kFrames);
    waveform->audio = std::move(audio);
    return waveform;
}

double paintTime(juce::Component& component, juce::Image& image)
{
    juce::Graphics g(image);
    const double start = juce::Time::getMillisecondCounterHiRes();
    component.paintEntireComponent(g, true);
    return juce::Time::getMillisecondCounterHiRes() - start;
}
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    juce::ScopedJuceInitialiser_GUI gui;

    CWaveformView view;
    view.setBounds(0, 0, 1920, 300);
    view.setWaveform(tenMinutes());
    view.setMarkers({ 1000, kFrames - 1, kFrames / 2, kFrames / 2 + 48000, true });
    juce::Image image(juce::Image::ARGB, view.getWidth(), view.getHeight(), true);

    std::printf("%-22s %10s %10s\n", "frames per pixel", "median ms", "worst ms");
    for (const double perPixel : { 0.0, 10000.0, 1000.0, 100.0, 10.0, 1.0, 0.25, 1.0 / 16.0 })
    {
        auto& zoom = view.getZoom();
        zoom.reset(kFrames, view.getWidth());
        if (perPixel > 0.0)
            zoom.zoomAround(0.0, zoom.framesPerPixel() / perPixel);
        std::vector<double> times;
        for (int run = 0; run < runs; ++run)
        {
            zoom.centreOn(static_cast<double>(kFrames) * (run + 1) / (runs + 2));
            times.push_back(paintTime(view, image));
        }
        std::sort(times.begin(), times.end());
        std::printf("%-22.4g %10.2f %10.2f\n", zoom.framesPerPixel(), times[times.size() / 2], times.back());
    }
    return 0;
}
