#pragma once

#include <cstddef>

// The pitch of a recorded note, found by the YIN method (de Cheveigné and
// Kawahara, 2002) on a few frames after the loudest point, where the note
// has settled and the noise is furthest below it.
struct PitchEstimate
{
    double frequency = 0.0;  // Hz; 0 when no pitch was found
    double confidence = 0.0; // 0..1: how periodic the frames were and how well they agreed

    bool found() const { return frequency > 0.0; }
    // The MIDI note number with its fraction (69 = 440 Hz).
    double midiNote() const;
};

// Notes from A0 (27.5 Hz) to C8 (4186 Hz) are found.
inline constexpr double kLowestDetectedHz = 27.0;
inline constexpr double kHighestDetectedHz = 4400.0;

// Looks for a pitch in mono samples. Refuses (frequency 0) rather than
// guesses: for noise, for unpitched sounds, for frames that disagree, and for
// fewer samples than one analysis frame needs.
PitchEstimate detectPitch(const float* samples, size_t count, double sampleRate);
