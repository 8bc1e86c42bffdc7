#include "player/plugin/PlayerLv2Block.h"

#include "model/MInstrument.h"
#include "model/ParameterChange.h"
#include "model/PlayerLv2Ports.h"

#include <lv2/atom/util.h>

#include <cmath>
#include <limits>

namespace
{
// The bytes JUCE's MidiBuffer keeps for an event: position, size and data.
constexpr size_t storedSize(uint32_t bytes)
{
    return sizeof(int32_t) + sizeof(uint16_t) + bytes;
}
} // namespace

PlayerLv2Block::PlayerLv2Block(LV2_URID midiEventUrid, size_t maxMidiBytes)
    : midiEvent(midiEventUrid),
      midiCapacity(maxMidiBytes),
      controls(PlayerLv2Ports::controlFields().size(), nullptr),
      applied(PlayerLv2Ports::controlFields().size(), std::numeric_limits<float>::quiet_NaN())
{
    midi.ensureSize(maxMidiBytes);
}

bool PlayerLv2Block::connect(uint32_t port, void* data)
{
    switch (port)
    {
    case PlayerLv2Ports::midiIn: midiIn = static_cast<const LV2_Atom_Sequence*>(data); return true;
    case PlayerLv2Ports::leftOut: outputs[0] = static_cast<float*>(data); return true;
    case PlayerLv2Ports::rightOut: outputs[1] = static_cast<float*>(data); return true;
    case PlayerLv2Ports::freeWheeling: freeWheelingPort = static_cast<const float*>(data); return true;
    default: break;
    }
    const auto control = static_cast<size_t>(port - PlayerLv2Ports::firstControl);
    if (port < PlayerLv2Ports::firstControl || control >= controls.size())
        return false;
    controls[control] = static_cast<const float*>(data);
    return true;
}

void PlayerLv2Block::takeControlsFrom(const MInstrument& instrument)
{
    const auto& fields = PlayerLv2Ports::controlFields();
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const auto& field = *fields[i];
        if (field.block == ParameterBlock::instrument)
            applied[i] = static_cast<float>(readParameter(&instrument.params, field));
        else if (!instrument.groups.empty())
            applied[i] = static_cast<float>(readParameter(&instrument.groups.front()->params, field));
    }
}

bool PlayerLv2Block::freeWheeling() const
{
    return freeWheelingPort != nullptr && *freeWheelingPort > 0.5f;
}

void PlayerLv2Block::applyControls(MInstrument& instrument) VORLA_NONBLOCKING
{
    const auto& fields = PlayerLv2Ports::controlFields();
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (controls[i] == nullptr)
            continue;
        const float value = *controls[i];
        const auto& field = *fields[i];
        if (value == applied[i] || !std::isfinite(value) || !PlayerLv2Ports::acceptsControlValue(field, value))
            continue;
        applied[i] = value;
        // Between blocks on the audio thread, as a MIDI controller changes a field.
        if (field.block == ParameterBlock::instrument)
            changeParameter(instrument, field, value, ChangeThread::audio);
        else
            for (auto& group : instrument.groups)
                changeParameter(instrument, *group, field, value, ChangeThread::audio);
    }
}

void PlayerLv2Block::collectMidi(uint32_t frames) VORLA_NONBLOCKING
{
    midi.clear();
    if (midiIn == nullptr)
        return;
    size_t used = 0;
    LV2_ATOM_SEQUENCE_FOREACH(midiIn, event)
    {
        if (event->body.type != midiEvent || event->body.size < 1 || event->body.size > 3)
            continue; // the engine takes channel messages only
        const auto* bytes = reinterpret_cast<const uint8_t*>(event + 1);
        if (bytes[0] < 0x80 || bytes[0] >= 0xF0 || used + storedSize(event->body.size) > midiCapacity)
            continue;
        const auto frame = std::clamp<int64_t>(event->time.frames, 0, frames > 0 ? frames - 1 : 0);
        midi.addEvent(bytes, static_cast<int>(event->body.size), static_cast<int>(frame));
        used += storedSize(event->body.size);
    }
}

void PlayerLv2Block::run(MInstrument& instrument, uint32_t frames, Render render, void* context) VORLA_NONBLOCKING
{
    if (outputs[0] == nullptr || outputs[1] == nullptr)
        return;
    for (auto* output : outputs)
        juce::FloatVectorOperations::clear(output, static_cast<int>(frames));
    applyControls(instrument);
    collectMidi(frames);
    audio.setDataToReferTo(outputs, 2, static_cast<int>(frames));
    render(context, audio, midi);
}
