#include "model/FilterCutoff.h"

#include <cmath>

double filterCutoffFrequency(float cutoff)
{
    return std::trunc(static_cast<double>(cutoff) * 19980.0 + 20.0);
}

double filterCutoffFraction(double hz)
{
    return (hz - 20.0) / 19980.0;
}
