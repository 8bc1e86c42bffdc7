#pragma once

#include "e2e/SinkRecording.h"

#include <gtest/gtest.h>

#include <algorithm>

// What a listener hears in a recording of one held note.
struct HeardNote
{
    bool sounded = false;
    double frequency = 0.0;  // over the first half second
    double sustain = 0.0;    // level late in the hold against the level at its start
    double seconds = 0.0;
};

// The longest stretch of sound of a recording (the tail of an earlier
// note's release may come first); holdMs is how long the key was held, so
// that the judgement stays inside the hold (a release sample may follow it).
inline HeardNote hear(const std::vector<float>& recording, int holdMs)
{
    HeardNote note;
    const auto stretches = soundingStretches(recording);
    if (stretches.empty())
        return note;
    const auto& s = *std::max_element(stretches.begin(), stretches.end(),
                                       [](const auto& a, const auto& b) { return a.seconds() < b.seconds(); });
    const size_t ms = SinkRecording::rate / 1000;
    note.sounded = s.seconds() > 0.2;
    note.seconds = s.seconds();
    const size_t judged = std::min(s.end, s.begin + static_cast<size_t>(holdMs) * ms);
    note.frequency = fundamentalFrequency(recording, s.begin + 50 * ms, std::min(judged, s.begin + 500 * ms));
    const auto early = peakLevel(recording, s.begin + 50 * ms, s.begin + 150 * ms);
    const auto late = peakLevel(recording, judged - 200 * ms, judged - 100 * ms);
    note.sustain = early > 0.0f ? late / early : 0.0;
    return note;
}

inline void PrintTo(const HeardNote& note, std::ostream* out)
{
    *out << (note.sounded ? "a note of " : "no note; ") << note.seconds << " s at " << note.frequency
         << " Hz, sustain " << note.sustain;
}

// The note sounded at the frequency, within a tenth of a semitone.
inline ::testing::AssertionResult soundedAt(const HeardNote& note, double frequency)
{
    if (!note.sounded)
        return ::testing::AssertionFailure() << "silence";
    if (std::abs(note.frequency / frequency - 1.0) > 0.006)
        return ::testing::AssertionFailure() << "heard " << note.frequency << " Hz, expected " << frequency << " Hz";
    return ::testing::AssertionSuccess();
}
