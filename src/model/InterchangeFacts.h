#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Facts of the SFZ and DecentSampler formats that their importers and
// exporters share, so that both directions read and write the same words and
// units.

// A word of a format and the choice index of a model field it stands for.
struct InterchangeWord
{
    const char* word;
    int32_t index;
};

// SFZ loop_mode by the sample's loop mode ("No Loop", "One Shot", "Loop Until End").
inline constexpr InterchangeWord kSfzLoopModes[] = { { "no_loop", 0 }, { "one_shot", 1 }, { "loop_continuous", 2 } };
// DecentSampler seqMode by the group's overlap mode ("Stack Trigger", "Round
// Robin Trigger", "Random Robin Trigger", "Total Random Trigger").
inline constexpr InterchangeWord kDecentSeqModes[] = {
    { "always", 0 }, { "round_robin", 1 }, { "random", 2 }, { "true_random", 3 }
};

template <size_t N> std::optional<int32_t> interchangeIndex(const InterchangeWord (&words)[N], std::string_view word)
{
    for (const InterchangeWord& w : words)
        if (word == w.word)
            return w.index;
    return std::nullopt;
}

// The word for index; the first word when none stands for it.
template <size_t N> const char* interchangeWord(const InterchangeWord (&words)[N], int32_t index)
{
    for (const InterchangeWord& w : words)
        if (w.index == index)
            return w.word;
    return words[0].word;
}

// rt_decay (dB a second a release sample loses while the note is held) and
// the group's release trigger decay (ms until it plays at velocity 0, taken
// as 60 dB down) are each other's inverse.
inline double releaseDecayMilliseconds(double decibelsPerSecond)
{
    return 60000.0 / decibelsPerSecond;
}
inline double releaseDecayDecibelsPerSecond(double milliseconds)
{
    return 60000.0 / milliseconds;
}
