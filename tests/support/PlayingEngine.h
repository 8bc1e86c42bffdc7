#pragma once

#include "model/MInstrument.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// An instrument played as in the editor while a test edits it: one thread
// renders 128-frame blocks as the audio device does, another pushes notes on
// through keys from firstKey to lastKey as MIDI input does, each with a note
// off for key (key + offDistance) % offModulo. The threads stop when this is
// destroyed or stop() is called.
class PlayingEngine
{
public:
    PlayingEngine(MInstrument& instrument, int firstKey, int lastKey, int offDistance, int offModulo)
    {
        audio = std::thread(
            [this, &instrument]
            {
                std::vector<float> left(128), right(128);
                float* out[2] = { left.data(), right.data() };
                while (running.load())
                {
                    instrument.render(out, 2, 128);
                    blocks.fetch_add(1);
                }
            });
        midi = std::thread(
            [this, &instrument, firstKey, lastKey, offDistance, offModulo]
            {
                int key = firstKey;
                while (running.load())
                {
                    instrument.pushEvent(0x90, 0, static_cast<uint8_t>(key), 100);
                    instrument.pushEvent(0x80, 0, static_cast<uint8_t>((key + offDistance) % offModulo), 0);
                    key = key >= lastKey ? firstKey : key + 1;
                    std::this_thread::yield();
                }
            });
    }
    ~PlayingEngine() { stop(); }
    PlayingEngine(const PlayingEngine&) = delete;
    PlayingEngine& operator=(const PlayingEngine&) = delete;

    void stop()
    {
        running.store(false);
        if (audio.joinable())
            audio.join();
        if (midi.joinable())
            midi.join();
    }
    int renderedBlocks() const { return blocks.load(); }

private:
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio, midi;
};
