#include "model/WaveformPeaks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Coarse enough that a 10-minute file at 192 kHz has fewer runs at the top
// level than a screen has pixels.
constexpr size_t kLevels = 6;

WaveformPeaks::Span merged(WaveformPeaks::Span a, WaveformPeaks::Span b)
{
    return { std::min(a.low, b.low), std::max(a.high, b.high) };
}

constexpr WaveformPeaks::Span kNothing { std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest() };
} // namespace

WaveformPeaks::WaveformPeaks(int channels) : channels_(std::max(1, channels)), open_(static_cast<size_t>(channels_), kNothing)
{
    int64_t run = kFinestRun;
    for (size_t i = 0; i < kLevels; ++i, run *= kFanOut)
        levels_.push_back({ run, {} });
}

void WaveformPeaks::append(const float* interleaved, int64_t frames)
{
    for (int64_t f = 0; f < frames; ++f)
    {
        for (int c = 0; c < channels_; ++c)
        {
            const float v = interleaved[f * channels_ + c];
            Span& s = open_[static_cast<size_t>(c)];
            s.low = std::min(s.low, v);
            s.high = std::max(s.high, v);
        }
        ++frames_;
        if (++openFrames_ == kFinestRun)
            closeFinestRun();
    }
}

// Moves the open run into the finest level, and each level's last kFanOut
// runs into the next as they complete.
void WaveformPeaks::closeFinestRun()
{
    for (int c = 0; c < channels_; ++c)
        levels_[0].spans.push_back(open_[static_cast<size_t>(c)]);
    std::fill(open_.begin(), open_.end(), kNothing);
    openFrames_ = 0;
    for (size_t level = 0; level + 1 < levels_.size(); ++level)
    {
        const auto runs = static_cast<int64_t>(levels_[level].spans.size()) / channels_;
        if (runs % kFanOut != 0)
            break;
        for (int c = 0; c < channels_; ++c)
        {
            Span s = kNothing;
            for (int64_t r = runs - kFanOut; r < runs; ++r)
                s = merged(s, levels_[level].spans[static_cast<size_t>(r * channels_ + c)]);
            levels_[level + 1].spans.push_back(s);
        }
    }
}

// The span of frames [from, to) of a channel from the coarsest runs that
// fit, finer ones at the edges, and the open run where it reaches.
WaveformPeaks::Span WaveformPeaks::spanOf(int channel, int64_t from, int64_t to) const
{
    Span s = kNothing;
    int64_t at = from / kFinestRun * kFinestRun; // columns read whole finest runs
    while (at < to)
    {
        // The coarsest level whose run starts here and ends by to (or is the
        // finest, which may reach past it).
        size_t level = 0;
        while (level + 1 < levels_.size() && at % levels_[level + 1].run == 0 && at + levels_[level + 1].run <= to &&
               static_cast<int64_t>(levels_[level + 1].spans.size()) / channels_ > at / levels_[level + 1].run)
            ++level;
        const Level& l = levels_[level];
        const int64_t index = at / l.run;
        if (index < static_cast<int64_t>(l.spans.size()) / channels_)
            s = merged(s, l.spans[static_cast<size_t>(index * channels_ + channel)]);
        else if (openFrames_ > 0)
            s = merged(s, open_[static_cast<size_t>(channel)]); // the last, unfinished run
        at += l.run;
    }
    return s;
}

void WaveformPeaks::columns(int channel, double firstFrame, double framesPerColumn, std::vector<Span>& out) const
{
    channel = std::clamp(channel, 0, channels_ - 1);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto from = static_cast<int64_t>(std::floor(firstFrame + framesPerColumn * static_cast<double>(i)));
        auto to = static_cast<int64_t>(std::floor(firstFrame + framesPerColumn * static_cast<double>(i + 1)));
        to = std::max(to, from + 1);
        if (to <= 0 || from >= frames_)
        {
            out[i] = {};
            continue;
        }
        out[i] = spanOf(channel, std::max<int64_t>(from, 0), std::min(to, frames_));
    }
}
