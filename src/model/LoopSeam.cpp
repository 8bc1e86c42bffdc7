#include "model/LoopSeam.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace
{
// The spectral window across the seam: about 6 ms at 44.1 kHz, short enough
// to see a click, long enough to resolve the tone around it.
constexpr int kWindow = 256;
constexpr int kBins = kWindow / 2 + 1;
// Frames compared by cross-correlation when candidates are searched.
constexpr int64_t kCorrelationFrames = 128;
// A level below which a loop counts as silence (about -180 dBFS).
constexpr double kSilence = 1e-9;

int64_t loopLength(LoopPoints loop)
{
    return loop.end - loop.start + 1;
}

// Frame i of the order the voice plays around the seam: 0 is the loop's first
// frame after a wrap, -1 its last frame before it, and the loop repeats both
// ways.
int64_t playedFrame(LoopPoints loop, int64_t i)
{
    const int64_t length = loopLength(loop);
    return i >= 0 ? loop.start + i % length : loop.end - (-i - 1) % length;
}

double loopRms(const AudioFrames& audio, LoopPoints loop)
{
    double sum = 0.0;
    for (int64_t f = loop.start; f <= loop.end; ++f)
        for (int c = 0; c < audio.channels; ++c)
            sum += static_cast<double>(audio.at(f, c)) * audio.at(f, c);
    return std::max(std::sqrt(sum / static_cast<double>(loopLength(loop) * audio.channels)), kSilence);
}

struct Twiddles
{
    std::array<double, kWindow> window {};
    std::array<double, kWindow> cosine {};
    std::array<double, kWindow> sine {};

    Twiddles()
    {
        for (int k = 0; k < kWindow; ++k)
        {
            const double phase = 2.0 * std::numbers::pi * k / kWindow;
            window[static_cast<size_t>(k)] = 0.5 - 0.5 * std::cos(phase); // Hann
            cosine[static_cast<size_t>(k)] = std::cos(phase);
            sine[static_cast<size_t>(k)] = std::sin(phase);
        }
    }
};

const Twiddles& twiddles()
{
    static const Twiddles table;
    return table;
}

using Spectrum = std::array<double, kBins>;

// Power per bin of a Hann-windowed frame sequence, summed over the channels.
// frameAt maps window position 0 .. kWindow - 1 to a frame of audio.
template <typename FrameAt> Spectrum powerSpectrum(const AudioFrames& audio, FrameAt frameAt)
{
    const Twiddles& t = twiddles();
    Spectrum power {};
    std::array<double, kWindow> x {};
    for (int c = 0; c < audio.channels; ++c)
    {
        // Without its mean: a constant level is not heard, a step in it is.
        double mean = 0.0;
        for (int n = 0; n < kWindow; ++n)
            mean += audio.at(frameAt(n), c);
        mean /= kWindow;
        for (int n = 0; n < kWindow; ++n)
            x[static_cast<size_t>(n)] = (audio.at(frameAt(n), c) - mean) * t.window[static_cast<size_t>(n)];
        for (int k = 0; k < kBins; ++k)
        {
            double re = 0.0, im = 0.0;
            for (int n = 0; n < kWindow; ++n)
            {
                const auto index = static_cast<size_t>((k * n) % kWindow);
                re += x[static_cast<size_t>(n)] * t.cosine[index];
                im -= x[static_cast<size_t>(n)] * t.sine[index];
            }
            power[static_cast<size_t>(k)] += re * re + im * im;
        }
    }
    return power;
}

// Where the signal runs on by itself around a frame: the window centred on
// the boundary before frame centre, when the audio holds all of it.
bool naturalWindowFits(const AudioFrames& audio, int64_t centre)
{
    return centre - kWindow / 2 >= 0 && centre + kWindow / 2 <= audio.frames();
}

Spectrum naturalSpectrum(const AudioFrames& audio, int64_t centre)
{
    return powerSpectrum(audio, [centre](int n) { return centre - kWindow / 2 + n; });
}

// The reference the seam is held against: the louder, band by band, of the
// signal running on at the loop's end and at its start. A seam that only
// blends the two adds nothing above either. Without room for either (a loop
// at the file's edges), the loop's own middle in playing order.
Spectrum referenceSpectrum(const AudioFrames& audio, LoopPoints loop)
{
    const bool atEnd = naturalWindowFits(audio, loop.end + 1);
    const bool atStart = naturalWindowFits(audio, loop.start);
    if (!atEnd && !atStart)
    {
        const int64_t middle = loopLength(loop) / 2;
        return powerSpectrum(audio, [&](int n) { return playedFrame(loop, middle - kWindow / 2 + n); });
    }
    if (!atEnd || !atStart)
        return naturalSpectrum(audio, atEnd ? loop.end + 1 : loop.start);
    Spectrum end = naturalSpectrum(audio, loop.end + 1);
    const Spectrum start = naturalSpectrum(audio, loop.start);
    for (size_t k = 0; k < end.size(); ++k)
        end[k] = std::max(end[k], start[k]);
    return end;
}

double spectralExcessDb(const AudioFrames& audio, LoopPoints loop)
{
    const Spectrum seam = powerSpectrum(audio, [&](int n) { return playedFrame(loop, n - kWindow / 2); });
    const Spectrum reference = referenceSpectrum(audio, loop);
    double total = 0.0;
    for (const double p : reference)
        total += p;
    // Bands far below the reference's level count from 60 dB under its mean:
    // a click that fills them is heard, a difference down there is not.
    const double floor = 1e-6 * total / kBins + kWindow * kSilence * kSilence;
    double excess = 0.0;
    for (size_t k = 0; k < seam.size(); ++k)
        excess += std::max(0.0, 10.0 * std::log10((seam[k] + floor) / (reference[k] + floor)));
    return excess / kBins;
}

// Normalised cross-correlation of the audio after a candidate end with the
// audio at the loop start, over the frames both have.
double continuationCorrelation(const AudioFrames& audio, int64_t start, int64_t candidateEnd)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    int64_t used = 0;
    for (int64_t k = -kCorrelationFrames / 2; k < kCorrelationFrames / 2; ++k)
    {
        const int64_t a = candidateEnd + 1 + k, b = start + k;
        if (a < 0 || b < 0 || a >= audio.frames() || b >= audio.frames())
            continue;
        ++used;
        for (int c = 0; c < audio.channels; ++c)
        {
            const double x = audio.at(a, c), y = audio.at(b, c);
            ab += x * y;
            aa += x * x;
            bb += y * y;
        }
    }
    if (used < kCorrelationFrames / 4)
        return 0.0;
    if (aa < kSilence * kSilence || bb < kSilence * kSilence)
        return aa < kSilence * kSilence && bb < kSilence * kSilence ? 1.0 : 0.0; // silence matches silence only
    return ab / std::sqrt(aa * bb);
}

bool risesAt(const AudioFrames& audio, int64_t frame)
{
    return frame >= 1 && frame < audio.frames() && audio.mono(frame - 1) < 0.0f && audio.mono(frame) >= 0.0f;
}

// The frame within reach of from, nearest first (earlier before later at the
// same distance), that accept takes; from when there is none.
template <typename Accept> int64_t nearest(int64_t from, int64_t reach, Accept accept)
{
    for (int64_t d = 0; d <= reach; ++d)
    {
        if (accept(from - d))
            return from - d;
        if (accept(from + d))
            return from + d;
    }
    return from;
}
} // namespace

float AudioFrames::mono(int64_t frame) const
{
    float sum = 0.0f;
    for (int c = 0; c < channels; ++c)
        sum += at(frame, c);
    return sum;
}

bool isMeasurableLoop(const AudioFrames& audio, LoopPoints loop)
{
    return audio.channels > 0 && loop.start >= 0 && loop.end > loop.start && loop.end < audio.frames();
}

SeamMeasure measureSeam(const AudioFrames& audio, LoopPoints loop)
{
    SeamMeasure m;
    if (!isMeasurableLoop(audio, loop))
        return m;
    const double rms = loopRms(audio, loop);
    const int64_t s = loop.start, e = loop.end;
    // The frame after the first, in playing order (a two-frame loop wraps again).
    const int64_t afterStart = playedFrame(loop, 1);
    for (int c = 0; c < audio.channels; ++c)
    {
        const double last = audio.at(e, c), beforeLast = audio.at(e - 1, c);
        const double first = audio.at(s, c), second = audio.at(afterStart, c);
        m.valueJump = std::max(m.valueJump, std::abs(first - (2.0 * last - beforeLast)) / rms);
        m.slopeJump = std::max(m.slopeJump, std::abs((second - first) - (last - beforeLast)) / rms);
    }
    m.spectralExcessDb = spectralExcessDb(audio, loop);
    return m;
}

std::vector<LoopCandidate> rankLoopEnds(const AudioFrames& audio, LoopPoints current, int64_t searchFrames,
                                        size_t count)
{
    std::vector<LoopCandidate> found;
    if (current.start < 0 || current.start >= audio.frames() - 1 || count == 0)
        return found;
    const int64_t low = std::max(current.start + 1, current.end - searchFrames);
    const int64_t high = std::min(audio.frames() - 1, current.end + searchFrames);
    std::vector<double> correlation;
    for (int64_t e = low; e <= high; ++e)
        correlation.push_back(continuationCorrelation(audio, current.start, e));

    // Peaks of the correlation, best first; a few times more than asked for
    // are measured, since a close match may still join less cleanly.
    std::vector<int64_t> peaks;
    for (int64_t i = 0; i < static_cast<int64_t>(correlation.size()); ++i)
    {
        const auto at = [&](int64_t j) { return correlation[static_cast<size_t>(j)]; };
        if ((i == 0 || at(i) >= at(i - 1)) && (i + 1 == static_cast<int64_t>(correlation.size()) || at(i) > at(i + 1)))
            peaks.push_back(i);
    }
    std::stable_sort(peaks.begin(), peaks.end(), [&](int64_t a, int64_t b)
                     { return correlation[static_cast<size_t>(a)] > correlation[static_cast<size_t>(b)]; });
    peaks.resize(std::min(peaks.size(), std::max<size_t>(count * 4, 16)));

    for (const int64_t i : peaks)
    {
        const LoopPoints loop { current.start, low + i };
        found.push_back({ loop, measureSeam(audio, loop), correlation[static_cast<size_t>(i)] });
    }
    const bool currentListed =
        std::any_of(found.begin(), found.end(), [&](const LoopCandidate& c) { return c.loop == current; });
    if (!currentListed && isMeasurableLoop(audio, current))
        found.push_back({ current, measureSeam(audio, current), continuationCorrelation(audio, current.start, current.end) });

    std::stable_sort(found.begin(), found.end(),
                     [&](const LoopCandidate& a, const LoopCandidate& b)
                     {
                         // Seams within a hundredth of a dB are alike; then the smaller move wins.
                         if (std::abs(a.seam.score() - b.seam.score()) > 0.01)
                             return a.seam.score() < b.seam.score();
                         return std::abs(a.loop.end - current.end) < std::abs(b.loop.end - current.end);
                     });
    found.resize(std::min(found.size(), count));
    return found;
}

LoopPoints snapToZeroCrossings(const AudioFrames& audio, LoopPoints loop, int64_t searchFrames)
{
    LoopPoints snapped = loop;
    snapped.start = nearest(loop.start, searchFrames, [&](int64_t f) { return f < loop.end && risesAt(audio, f); });
    snapped.end = nearest(loop.end, searchFrames,
                          [&](int64_t f) { return f > snapped.start && risesAt(audio, f + 1); });
    return snapped;
}
