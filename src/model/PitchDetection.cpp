#include "model/PitchDetection.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace
{
// A frame is periodic when its normalised difference dips below this.
constexpr double kDipThreshold = 0.15;
constexpr int kFrames = 3;
// Frames start this long after the loudest point (past the attack) and this
// far apart.
constexpr double kSettleSeconds = 0.02;
constexpr double kFrameSpacingSeconds = 0.05;
// Frames within this many cents of the median count as agreeing.
constexpr double kAgreementCents = 50.0;

// Sum of (a[j] - b[j])^2 in eight interleaved partial sums, which the
// compiler can keep in vector registers.
double squaredDifference(const float* a, const float* b, int count)
{
    float partial[8] = {};
    int j = 0;
    for (; j + 8 <= count; j += 8)
        for (int k = 0; k < 8; ++k)
        {
            const float step = a[j + k] - b[j + k];
            partial[k] += step * step;
        }
    double sum = 0.0;
    for (float p : partial)
        sum += p;
    for (; j < count; ++j)
    {
        const double step = static_cast<double>(a[j]) - b[j];
        sum += step * step;
    }
    return sum;
}

struct FramePitch
{
    double period; // samples, with fraction
    double dip;    // the normalised difference at the period, 0 for a pure tone
};

// YIN on x[0 .. window + maxLag): the difference function, normalised by its
// running mean, searched for the first dip below the threshold; a parabola
// through the plain difference around it gives the fraction. Stops as soon as
// that dip's minimum is passed, so a high note costs little.
std::optional<FramePitch> framePitch(const float* x, int window, int minLag, int maxLag,
                                     std::vector<double>& normalised, std::vector<double>& raw)
{
    normalised.assign(static_cast<size_t>(maxLag) + 2, 1.0);
    raw.assign(static_cast<size_t>(maxLag) + 2, 0.0);
    double runningSum = 0.0;
    int best = -1;
    for (int lag = 1; lag <= maxLag + 1; ++lag)
    {
        const double difference = squaredDifference(x, x + lag, window);
        raw[static_cast<size_t>(lag)] = difference;
        runningSum += difference;
        normalised[static_cast<size_t>(lag)] = runningSum > 0.0 ? difference * lag / runningSum : 1.0;
        if (best < 0 && lag - 1 >= minLag && normalised[static_cast<size_t>(lag - 1)] < kDipThreshold &&
            normalised[static_cast<size_t>(lag)] >= normalised[static_cast<size_t>(lag - 1)])
        {
            best = lag - 1; // the bottom of the first dip
            break;
        }
    }
    if (best < 0 || best + 1 > maxLag + 1)
        return std::nullopt;
    const double a = raw[static_cast<size_t>(best - 1)];
    const double b = raw[static_cast<size_t>(best)];
    const double c = raw[static_cast<size_t>(best + 1)];
    const double curvature = a - 2.0 * b + c;
    const double shift = curvature > 0.0 ? std::clamp(0.5 * (a - c) / curvature, -0.5, 0.5) : 0.0;
    return FramePitch { best + shift, std::max(0.0, normalised[static_cast<size_t>(best)]) };
}

double centsBetween(double a, double b)
{
    return 1200.0 * std::log2(a / b);
}
} // namespace

double PitchEstimate::midiNote() const
{
    return found() ? 69.0 + 12.0 * std::log2(frequency / 440.0) : 0.0;
}

PitchEstimate detectPitch(const float* samples, size_t count, double sampleRate)
{
    if (samples == nullptr || !(sampleRate > 0.0))
        return {};
    const int maxLag = static_cast<int>(std::ceil(sampleRate / kLowestDetectedHz));
    const int minLag = std::max(2, static_cast<int>(sampleRate / kHighestDetectedHz));
    const int window = maxLag;
    const size_t frameSpan = static_cast<size_t>(window + maxLag + 2);

    // The loudest point, then the frames after it.
    size_t loudest = 0;
    for (size_t i = 1; i < count; ++i)
        if (std::abs(samples[i]) > std::abs(samples[loudest]))
            loudest = i;
    const size_t settle = static_cast<size_t>(kSettleSeconds * sampleRate);
    const size_t spacing = static_cast<size_t>(kFrameSpacingSeconds * sampleRate);

    // A sound too short for the frames after its loudest point: the frames
    // move back to fit before its end.
    size_t begin = loudest + settle;
    if (begin + frameSpan > count)
        begin = count > frameSpan ? count - frameSpan : 0;

    std::vector<double> normalised, raw;
    std::vector<FramePitch> frames;
    int framesLooked = 0;
    for (int f = 0; f < kFrames; ++f)
    {
        const size_t start = begin + static_cast<size_t>(f) * spacing;
        if (start + frameSpan > count)
            break;
        ++framesLooked;
        if (const auto pitch = framePitch(samples + start, window, minLag, maxLag, normalised, raw))
            frames.push_back(*pitch);
    }
    if (framesLooked == 0 || frames.size() * 2 <= static_cast<size_t>(framesLooked))
        return {};

    std::vector<double> periods;
    for (const auto& frame : frames)
        periods.push_back(frame.period);
    std::nth_element(periods.begin(), periods.begin() + static_cast<long>(periods.size() / 2), periods.end());
    const double median = periods[periods.size() / 2];

    double periodSum = 0.0, periodicity = 0.0;
    int agreeing = 0;
    for (const auto& frame : frames)
        if (std::abs(centsBetween(frame.period, median)) <= kAgreementCents)
        {
            periodSum += frame.period;
            periodicity += 1.0 - frame.dip;
            ++agreeing;
        }
    if (agreeing * 2 <= framesLooked)
        return {};
    PitchEstimate estimate;
    estimate.frequency = sampleRate / (periodSum / agreeing);
    estimate.confidence = periodicity / agreeing * agreeing / framesLooked;
    return estimate;
}
