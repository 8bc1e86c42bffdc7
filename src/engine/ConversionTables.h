#pragma once

// Decibel-to-gain and semitone-to-ratio conversions for the audio thread.
// Inside -60..0 dB and -24..+24 semitones they read tables in 0.01 dB and
// one-cent steps (the value is truncated toward zero to the step); outside
// they compute the value directly.
float decibelsToGain(float decibels);
float semitonesToRatio(float semitones);

// Fills both tables; called when an engine is created so that the audio
// thread never pays for it. Safe to call more than once, from any thread.
void prepareConversionTables();
