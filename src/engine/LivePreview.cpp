#include "engine/LivePreview.h"

#include "model/MInstrument.h"

#include <algorithm>

namespace LivePreview
{
void renderDeviceBlock(MInstrument& instrument, float* const* outputs, int numOutputs,
                       int numSamples) VORLA_NONBLOCKING
{
    // render clears every channel itself, and outputs silence for a device
    // with fewer than two channels, which the preferences never choose.
    instrument.render(outputs, numOutputs, numSamples);
}

uint8_t velocityByte(float velocity)
{
    const float scaled = velocity * 127.0f;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 127.0f ? uint8_t { 127 } : static_cast<uint8_t>(static_cast<int>(scaled));
}

bool pushNoteOn(MInstrument& instrument, int channel, int note, float velocity)
{
    // A click on the very top edge of a key has velocity 0, which would reach
    // the engine as a note-off: the key would show held and play nothing.
    const uint8_t byte = std::max<uint8_t>(1, velocityByte(velocity));
    return instrument.pushEvent(0x90, static_cast<uint8_t>((channel - 1) & 0x0F), static_cast<uint8_t>(note & 0x7F),
                                byte);
}

bool pushNoteOff(MInstrument& instrument, int channel, int note)
{
    return instrument.pushEvent(0x80, static_cast<uint8_t>((channel - 1) & 0x0F), static_cast<uint8_t>(note & 0x7F),
                                0);
}

MidiRoute routeOf(const uint8_t* data, int size)
{
    if (data == nullptr || size < 1 || size > 3)
        return MidiRoute::ignore;
    const int type = data[0] & 0xF0;
    return type == 0x80 || type == 0x90 ? MidiRoute::keyboard : MidiRoute::engine;
}

bool pushMessage(MInstrument& instrument, const uint8_t* data, int size)
{
    if (routeOf(data, size) == MidiRoute::ignore)
        return false;
    const uint8_t first = size > 1 ? data[1] : 0;
    const uint8_t second = size > 2 ? data[2] : 0;
    return instrument.pushEvent(static_cast<uint8_t>(data[0] & 0xF0), static_cast<uint8_t>(data[0] & 0x0F), first,
                                second);
}
} // namespace LivePreview
