/*
 * Feeds one audio block through the instrument: events are queued with their frame first, then the
 * render call follows, then the output peaks are merged into the shared levels that the meters
 * empty from another thread.
 */
#include "player/plugin/PlayerBlock.h"

#include "model/MInstrument.h"

void renderPlayerBlock(MInstrument& instrument, const juce::MidiBuffer& midi, juce::AudioBuffer<float>& out,
                       PlayerOutputLevels& levels) VORLA_NONBLOCKING
{
    const int frames = out.getNumSamples();
    for (const auto metadata : midi)
    {
        const auto* raw = metadata.data;
        if (metadata.numBytes < 1 || metadata.numBytes > 3 || raw[0] < 0x80 || raw[0] >= 0xF0)
            continue; // the engine takes channel messages only
        const uint8_t data1 = metadata.numBytes > 1 ? raw[1] : 0;
        const uint8_t data2 = metadata.numBytes > 2 ? raw[2] : 0;
        // The position is held inside the block: in 512 frames, 600 becomes 511, and an empty
        // block gives 0.
        const auto at = static_cast<uint32_t>(juce::jlimit(0, juce::jmax(0, frames - 1), metadata.samplePosition));
        instrument.pushEventAt(raw[0] & 0xF0, raw[0] & 0x0F, data1, data2, at);
    }
    if (out.getNumChannels() < 2)
    {
        out.clear();
        return;
    }
    instrument.render(out.getArrayOfWritePointers(), out.getNumChannels(), frames);
    for (int channel = 0; channel < PlayerOutputLevels::channels; ++channel)
    {
        const float peak = out.getMagnitude(channel, 0, frames);
        auto& stored = levels.peaks[static_cast<size_t>(channel)];
        float previous = stored.load(std::memory_order_relaxed);
        // A failed exchange reloads previous, so the loop ends once the stored peak is at least as
        // high. If the meters zero it in between, the new peak is still stored.
        while (peak > previous && !stored.compare_exchange_weak(previous, peak, std::memory_order_relaxed))
        {
        }
    }
}
