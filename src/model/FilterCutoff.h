#pragma once

// The instrument's filter cutoff (0..1, a fraction of the filter's span) and
// the frequency in Hz it stands for, before the filter's limit below Nyquist.
double filterCutoffFrequency(float cutoff);
// Its inverse, for files that give the frequency.
double filterCutoffFraction(double hz);
