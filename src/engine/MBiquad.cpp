#include "engine/MBiquad.h"

#include "model/FilterCutoff.h"
#include "model/ParameterBlocks.h"

#include <algorithm>
#include <cmath>

void MBiquad::configure(int filterType, float cutoff, double sampleRate)
{
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    // A damaged cutoff (NaN, out of range) is pinned to the panel's range.
    const double value = cutoff >= 0.0f ? std::min(static_cast<double>(cutoff), 1.0) : 0.0;
    f0 = filterCutoffFrequency(static_cast<float>(value));
    // Above Nyquist the biquad becomes unstable; keep it just below.
    f0 = std::min(f0, rate * 0.49);

    const double w0 = 2.0 * M_PI * f0 / rate;
    const double cosW0 = std::cos(w0);
    const double alpha = std::sin(w0) / 2.0; // Q = 1
    const double a0 = 1.0 + alpha;
    double nb0, nb1;
    if (filterType == kFilterHighPass)
    {
        nb0 = (1.0 + cosW0) / 2.0;
        nb1 = -(1.0 + cosW0);
    }
    else
    {
        nb0 = (1.0 - cosW0) / 2.0;
        nb1 = 1.0 - cosW0;
    }
    b0 = static_cast<float>(nb0 / a0);
    b1 = static_cast<float>(nb1 / a0);
    b2 = b0;
    a1 = static_cast<float>(-2.0 * cosW0 / a0);
    a2 = static_cast<float>((1.0 - alpha) / a0);
}
