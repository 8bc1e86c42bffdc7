#pragma once

#include "WavBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

// Notes as instruments and microphones give them, made to measure: a pure
// sine, or harmonics that die away under a hiss after a noisy attack.
struct ToneShape
{
    int harmonics = 1;          // partials at 1f, 2f, ... with amplitudes 1/k
    double stretch = 0.0;       // inharmonicity: partial k at k f sqrt(1 + stretch k^2)
    double decaySeconds = 0.0;  // 0: a steady level
    double noiseLevel = 0.0;    // white noise, as a fraction of the tone's peak
    double attackSeconds = 0.0; // a burst of noise at the start, as loud as the tone
    unsigned seed = 1;
};

inline std::vector<float> pitchedTone(double hz, double seconds, double rate, const ToneShape& shape = {})
{
    std::mt19937 random(shape.seed);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * M_PI), noise(-1.0, 1.0);
    std::vector<double> phases;
    for (int k = 1; k <= shape.harmonics; ++k)
        phases.push_back(k == 1 ? 0.0 : phase(random));
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> out(frames);
    double norm = 0.0;
    for (int k = 1; k <= shape.harmonics; ++k)
        norm += 1.0 / k;
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        double v = 0.0;
        for (int k = 1; k <= shape.harmonics; ++k)
        {
            const double partial = k * hz * std::sqrt(1.0 + shape.stretch * k * k);
            v += std::sin(2.0 * M_PI * partial * t + phases[static_cast<size_t>(k - 1)]) / k;
        }
        v = 0.5 * v / norm;
        if (shape.decaySeconds > 0.0)
            v *= std::exp(-t / shape.decaySeconds);
        if (t < shape.attackSeconds)
            v += 0.5 * noise(random) * (1.0 - t / shape.attackSeconds);
        v += 0.5 * shape.noiseLevel * noise(random);
        out[i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
    }
    return out;
}

inline std::vector<float> whiteNoise(double seconds, double rate, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-0.5, 0.5);
    std::vector<float> out(static_cast<size_t>(seconds * rate));
    for (auto& v : out)
        v = static_cast<float>(noise(random));
    return out;
}

// A mono 16-bit WAV of the samples; rootKey adds a sampler chunk stating it.
inline std::vector<uint8_t> monoWav(const std::vector<float>& samples, uint32_t rate = 44100,
                                    std::optional<uint32_t> rootKey = std::nullopt)
{
    std::vector<int16_t> values(samples.size());
    std::transform(samples.begin(), samples.end(), values.begin(),
                   [](float v) { return static_cast<int16_t>(std::lround(v * 32767.0f)); });
    WavBuilder wav;
    wav.pcm16(1, rate);
    if (rootKey)
        wav.sampler(*rootKey, {});
    return wav.data16(values).bytes();
}

inline double frequencyOfNote(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
