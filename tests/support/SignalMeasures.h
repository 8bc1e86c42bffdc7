#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// Measures of rendered audio for tests that listen to it.
namespace signal_measures
{
// The largest second difference of the signal from frame from on, over the
// median: about 1.4 for a clean sine, far more where a loop's seam breaks
// the wave.
inline double clickRatio(const std::vector<float>& signal, size_t from)
{
    std::vector<double> second;
    for (size_t i = from + 1; i + 1 < signal.size(); ++i)
        second.push_back(std::fabs(static_cast<double>(signal[i + 1]) - 2.0 * signal[i] + signal[i - 1]));
    if (second.empty())
        return 0.0;
    const double largest = *std::max_element(second.begin(), second.end());
    std::nth_element(second.begin(), second.begin() + static_cast<long>(second.size() / 2), second.end());
    const double median = second[second.size() / 2];
    return median > 0.0 ? largest / median : 0.0;
}

// The RMS level of frames from to to - 1, in dB relative to full scale.
template <typename T> double rmsDecibels(const std::vector<T>& signal, size_t from, size_t to, double fullScale = 1.0)
{
    double sum = 0.0;
    to = std::min(to, signal.size());
    for (size_t i = from; i < to; ++i)
        sum += std::pow(static_cast<double>(signal[i]) / fullScale, 2.0);
    const double mean = to > from ? sum / static_cast<double>(to - from) : 0.0;
    return mean > 0.0 ? 10.0 * std::log10(mean) : -300.0;
}
} // namespace signal_measures
