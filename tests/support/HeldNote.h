#pragma once

#include "model/MInstrument.h"

#include <algorithm>
#include <vector>

// An instrument made ready to be listened to, and a held note rendered from
// it, for tests that compare what it plays with the audio it was given.
namespace held_note
{
// 16-bit data, in memory or streamed through short buffers (many buffer
// switches), offline so that streaming never falls behind, at 44100 Hz.
inline void prepare(MInstrument& instrument, bool streaming, int quality)
{
    InstrumentParams& p = instrument.params;
    p.activeDiskStreaming = p.diskStreaming = streaming ? 1 : 0;
    p.activePrecision = p.precision = 1;
    p.activeBufferSize = p.bufferSize = 4096;
    p.activeMaxVoices = p.maxVoices = 4;
    p.resampleQuality = quality;
    instrument.createVoices();
    instrument.setSampleRate(44100.0f);
    instrument.updateInstrument();
    instrument.setOfflineRendering(true);
}

// The left channel of a note held at full velocity for frames frames.
inline std::vector<float> hold(MInstrument& instrument, int key, int frames)
{
    instrument.pushEventAt(0x90, 0, static_cast<uint8_t>(key), 127, 0);
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (int done = 0; done < frames; done += 512)
    {
        float* out[2] = { left.data() + done, right.data() + done };
        instrument.render(out, 2, std::min(512, frames - done));
    }
    return left;
}
} // namespace held_note
