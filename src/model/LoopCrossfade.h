#pragma once

#include "model/LoopSeam.h"

#include <string>

// The audio with its loop's last fadeFrames frames faded into the frames
// that lead up to the loop start, so that the last frame played before the
// wrap is the frame before the start and the seam continues the signal. The
// fade is linear (the two passages are alike where a loop is placed well)
// and is shortened to the frames the loop and the audio before it hold.
// Frames outside the fade are unchanged.
AudioFrames crossfadeLoop(const AudioFrames& audio, LoopPoints loop, int64_t fadeFrames);

// The fade actually used for a wanted length: at most the frames before the
// loop start and the loop's length.
int64_t usableFadeFrames(LoopPoints loop, int64_t wanted);

struct WaveFormat
{
    int sampleRate = 44100;
    int bitsPerSample = 16; // 16 or 24 (integer PCM), 32 (float)
    int rootKey = 60;
};

// A name for the crossfaded copy beside nativeSource that no file has yet:
// "Name xfade.wav", "Name xfade (2).wav" ...
std::string crossfadeFileFor(const std::string& nativeSource);

// Writes audio as a WAV through the safe writer, with the loop and root key
// in its sampler chunk. False with a reason when it could not; nothing is
// left behind then.
bool writeLoopedWave(const AudioFrames& audio, LoopPoints loop, const WaveFormat& format,
                     const std::string& nativeTarget, std::string& error);
