/*
 * Looks values up in two shared tables inside their ranges and computes them with pow outside. The
 * first call from anywhere builds both tables, so prepareConversionTables has to run before
 * time-critical callers do.
 */
#include "engine/ConversionTables.h"

#include <array>
#include <cmath>

namespace
{
constexpr int kDecibelEntries = 6001;  // -60.00 .. 0.00 dB
constexpr int kSemitoneEntries = 4801; // -2400 .. +2400 cents

struct Tables
{
    std::array<float, kDecibelEntries> gain {};
    std::array<float, kSemitoneEntries> ratio {};

    Tables()
    {
        for (int i = 0; i < kDecibelEntries; ++i)
            gain[static_cast<size_t>(i)] = static_cast<float>(std::pow(10.0, (i - 6000) / 2000.0));
        for (int i = 0; i < kSemitoneEntries; ++i)
            ratio[static_cast<size_t>(i)] = static_cast<float>(std::pow(2.0, (i - 2400) / 1200.0));
    }
};

const Tables& tables()
{
    // Initialised once even when several threads arrive together.
    static const Tables instance;
    return instance;
}
} // namespace

void prepareConversionTables()
{
    (void)tables();
}

float decibelsToGain(float decibels)
{
    // NaN fails both comparisons, so it never becomes an index.
    if (decibels >= -60.0f && decibels <= 0.0f)
    {
        // -6.019 dB gives -601, entry 5399, a gain of about 0.5006.
        const int hundredths = static_cast<int>(decibels * 100.0f); // truncates toward zero
        return tables().gain[static_cast<size_t>(hundredths + 6000)];
    }
    return static_cast<float>(std::pow(10.0, decibels / 20.0));
}

float semitonesToRatio(float semitones)
{
    if (semitones >= -24.0f && semitones <= 24.0f)
    {
        // Half a semitone gives 50 cents, entry 2450, a ratio of about 1.0293.
        const int cents = static_cast<int>(semitones * 100.0f);
        return tables().ratio[static_cast<size_t>(cents + 2400)];
    }
    return static_cast<float>(std::pow(2.0, semitones / 12.0));
}
