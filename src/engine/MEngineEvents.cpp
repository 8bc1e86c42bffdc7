#include "engine/ConversionTables.h"
#include "engine/MEngine.h"
#include "engine/MInstrumentEngineState.h"
#include "engine/MVoice.h"
#include "model/MInstrument.h"
#include "model/ParameterBlocks.h"
#include "model/ParameterChange.h"
#include "model/SharedWords.h"

#include <algorithm>
#include <cmath>

// Applying one MIDI event: group selection, note dispatch to the active
// groups, then the event's own effect.

namespace
{
// Controllers a reset leaves alone: data entry, volume, balance, pan,
// expression, the sound controllers the instrument stores, and the reset itself.
constexpr uint8_t kKeptByReset[] = { 6, 7, 8, 10, 11, 40, 43, 72, 73, 74, 75, 76, 89, 91, 121 };

// The fields controllers drive, looked up when the program starts: the audio
// thread then only reads the description.
const ParameterField& kVolume = parameterField(&InstrumentParams::volume);
const ParameterField& kPan = parameterField(&InstrumentParams::pan);
const ParameterField& kFilterCutoff = parameterField(&InstrumentParams::filterCutoff);
const ParameterField& kReverbAmount = parameterField(&InstrumentParams::reverbAmount);
const ParameterField& kLfoDepth = parameterField(&InstrumentParams::lfoDepth);
const ParameterField& kAttackFactor = parameterField(&GroupParams::attackFactor);
const ParameterField& kDecayFactor = parameterField(&GroupParams::decayFactor);
const ParameterField& kSustainFactor = parameterField(&GroupParams::sustainFactor);
const ParameterField& kReleaseFactor = parameterField(&GroupParams::releaseFactor);
} // namespace

void MEngine::applyEvent(const EngineEvent& event)
{
    // Selection comes first so that a key-switch note already plays in the groups it selects.
    updateGroupSelection(event);
    dispatchNote(event);

    if (event.isNoteOff())
    {
        // Tags start at 1: channel 0 gives 1. That leaves 0 for voices that a note-off from any
        // channel may release.
        const auto tag = static_cast<uint8_t>(event.channel() + 1);
        // The search skips voices already releasing, so the loop moves on to the next match after
        // each release. With the sustain pedal down it gets null at once, because the search only
        // marks voices as held.
        while (MVoice* voice = findVoiceToRelease(event.data1, tag))
            voice->release();
        return;
    }
    switch (event.type())
    {
    case 0xB0:
        handleController(event.data1, event.data2);
        break;
    case 0xE0:
        handlePitchBend(event.data1, event.data2);
        break;
    case 0xC0:
        // Read by groups in program mode when the next event updates the selection.
        currentProgram = event.data1;
        break;
    case 0xA0:
        if (instrument.params.lfoSource == kLfoDepthByAfterTouch)
            changeParameter(instrument, kLfoDepth, static_cast<float>(event.data2) / 127.0f, ChangeThread::audio);
        break;
    default:
        break;
    }
}

void MEngine::activateFromAudio(MGroup* group)
{
    auto& active = instrument.activeGroups;
    // A group listed twice would be triggered twice per note, so one already active is left alone.
    if (group == nullptr || std::find(active.begin(), active.end(), group) != active.end())
        return;
    active.push_back(group); // capacity for every group is reserved by structure edits
    storeShared(group->params.active, 1);
    // Tells the editor's side that the list changed; takeActiveGroupsChangedFlag reads and clears
    // it.
    activeGroupsChangedFlag.store(true);
}

void MEngine::deactivateFromAudio(MGroup* group)
{
    auto& active = instrument.activeGroups;
    const auto it = std::find(active.begin(), active.end(), group);
    if (group == nullptr || it == active.end())
        return;
    active.erase(it);
    storeShared(group->params.active, 0);
    activeGroupsChangedFlag.store(true);
}

void MEngine::updateGroupSelection(const EngineEvent& event)
{
    // Set by the first group whose key matches, so the list is emptied once per event. If two
    // groups share select key 36, the second joins the first instead of replacing it.
    bool keySwitchCleared = false;
    for (auto& owned : instrument.groups)
    {
        MGroup* group = owned.get();
        // The editor may write these words while the instrument plays.
        const GroupParams& g = group->params;
        if (loadShared(g.disabled) != 0)
        {
            // A disabled group leaves the list whatever its selection mode says.
            deactivateFromAudio(group);
            continue;
        }
        switch (loadShared(g.selectionMode))
        {
        case kAlwaysSelected:
            activateFromAudio(group);
            break;
        // Events of every type count here: the group follows the channel of the latest event, not
        // only of notes.
        case kSelectByChannel:
            if (event.channel() == loadShared(g.selectChannel))
                activateFromAudio(group);
            else
                deactivateFromAudio(group);
            break;
        case kSelectByKeySwitch:
            // Any velocity switches, 0 included.
            if (event.type() == 0x90 && event.data1 == loadShared(g.selectKey))
            {
                if (!keySwitchCleared)
                {
                    for (MGroup* active : instrument.activeGroups)
                        storeShared(active->params.active, 0);
                    // With the list empty, the activation below always adds the group and raises
                    // the changed flag.
                    instrument.activeGroups.clear();
                    keySwitchCleared = true;
                }
                activateFromAudio(group);
            }
            break;
        case kSelectByController:
        {
            const int number = loadShared(g.selectController);
            // A controller number outside 0 to 127 reads as value 0, so such a group is active
            // when its low bound is 0 or less and its high bound is not negative.
            const int value = number >= 0 && number < 128 ? controllerValues[static_cast<size_t>(number)] : 0;
            if (value >= loadShared(g.selectControllerLow) && value <= loadShared(g.selectControllerHigh))
                activateFromAudio(group);
            else
                deactivateFromAudio(group);
            break;
        }
        case kSelectByProgram:
            if (currentProgram == loadShared(g.selectProgram))
                activateFromAudio(group);
            else
                deactivateFromAudio(group);
            break;
        default: // manual selection and unknown modes leave the group as it is
            break;
        }
    }
}

// A note-on triggers the ordinary active groups and records velocity and time per key; a note-off
// triggers the release groups, using that record to set their loudness.
void MEngine::dispatchNote(const EngineEvent& event)
{
    auto& active = instrument.activeGroups;
    const uint8_t key = event.data1;
    if (event.isNoteOn())
    {
        for (size_t i = 0; i < active.size(); ++i)
            if (loadShared(active[i]->params.releaseTrigger) == 0)
                triggerGroup(*active[i], event);
        // Recorded only when some group was active. Keys of 128 and above would fall outside the
        // per-key arrays.
        if (!active.empty() && key < 128)
        {
            noteVelocity[key] = event.data2;
            noteOnTime[key] = clock();
        }
        return;
    }
    // Release groups stay silent for a key let go under the pedal. Lifting the pedal later
    // releases the held voices but does not come back here.
    if (!event.isNoteOff() || sustainPedal)
        return;

    for (size_t i = 0; i < active.size(); ++i)
    {
        MGroup& group = *active[i];
        if (loadShared(group.params.releaseTrigger) == 0)
            continue;
        // A key without a recorded velocity plays its release sample at full velocity, 127.
        int velocity = key < 128 ? noteVelocity[key] : 0;
        if (velocity == 0)
            velocity = 127;
        const float decay = loadShared(group.params.releaseTriggerDecay);
        if (decay > 0.0f)
        {
            // Velocity falls linearly with the time since the note-on, in the units of clock().
            // With velocity 100, a decay of 2 and 0.5 elapsed, the result is 0.75 * 100 = 75. From
            // the full decay time on it is 0, and the group's velocity range decides whether
            // anything still starts.
            const double elapsed = key < 128 ? clock() - noteOnTime[key] : 0.0;
            velocity = elapsed < decay ? static_cast<int>((1.0 - elapsed / decay) * velocity) : 0;
        }
        // A copy carries the computed velocity in data2, where triggerGroup looks for it, and
        // keeps the key and channel.
        EngineEvent releaseNote = event;
        releaseNote.data2 = static_cast<uint8_t>(velocity);
        triggerGroup(group, releaseNote);
    }
}

void MEngine::handleController(uint8_t number, uint8_t value)
{
    if (number >= 128)
        return; // not a controller number
    controllerValues[number] = value;
    const InstrumentParams& p = instrument.params;
    // Controllers change fields through the path every writer takes.
    const auto set = [this](const ParameterField& field, float newValue)
    { changeParameter(instrument, field, newValue, ChangeThread::audio); };
    const auto setGroupFactor = [&](const ParameterField& factor, float newValue)
    {
        for (auto& group : instrument.groups)
            changeParameter(instrument, *group, factor, newValue, ChangeThread::audio);
    };

    switch (number)
    {
    case 1:
        if (p.lfoSource == kLfoDepthByModWheel)
            set(kLfoDepth, static_cast<float>(value) / 127.0f);
        break;
    case 6:
        if (value != 0)
            bendRange = value;
        break;
    case 7:
        // Down to the bottom of the player's volume knob.
        set(kVolume, static_cast<float>(127 - value) / 127.0f * static_cast<float>(kVolume.player.low));
        break;
    case 8:
    case 10:
        set(kPan, static_cast<float>(value - 64) * 0.015625f);
        break;
    case 11:
        masterGainTarget =
            static_cast<float>(std::pow(10.0, (static_cast<float>(127 - value) / 127.0f * -30.0f) / 20.0));
        break;
    case 64:
        if (value >= 64)
        {
            sustainPedal = true;
        }
        else
        {
            sustainPedal = false;
            for (auto& voice : engineState(instrument).voices)
                if (voice->isPlaying() && voice->isHeldBySustain())
                {
                    voice->setHeldBySustain(false);
                    voice->release();
                }
        }
        break;
    case 72:
        setGroupFactor(kReleaseFactor, static_cast<float>(value) / 63.5f);
        break;
    case 73:
        setGroupFactor(kAttackFactor, static_cast<float>(value) / 63.5f);
        break;
    case 74:
        set(kFilterCutoff, static_cast<float>(std::pow(static_cast<float>(value) / 127.0f, 5.0)));
        break;
    case 75:
        setGroupFactor(kDecayFactor, static_cast<float>(value) / 63.5f);
        break;
    case 76:
        setGroupFactor(kSustainFactor, static_cast<float>(value) / 127.0f * 2.0f);
        break;
    case 91:
        set(kReverbAmount, static_cast<float>(value) / 127.0f);
        break;
    case 120:
    case 123:
        for (auto& voice : engineState(instrument).voices)
            if (voice->isPlaying())
                voice->kill();
        break;
    case 121:
        resetControllers();
        break;
    default:
        break;
    }
}

void MEngine::handlePitchBend(uint8_t lsb, uint8_t msb)
{
    // Joins two 7-bit halves into 0 to 16383 with 8192 as rest. With a range of 2, msb 96 and lsb
    // 0 make 12288, an amount of 0.5 and so one semitone up.
    const int raw = msb * 128 + lsb;
    const float amount = raw == 8192 ? 0.0f : static_cast<float>(raw) / 8192.0f - 1.0f;
    bendTarget = semitonesToRatio(static_cast<float>(bendRange) * amount);
}

// Queues a zero for each controller not kept, so the changes run through applyEvent like any
// others. Numbers 64, 120 and 123 are among them: the pedal lifts and playing voices are killed.
// 121 must stay in the kept list, or each reset would queue another one.
void MEngine::resetControllers()
{
    for (int number = 0; number < 128; ++number)
        if (std::find(std::begin(kKeptByReset), std::end(kKeptByReset), number) == std::end(kKeptByReset))
            pushEvent(0xB0, 0, static_cast<uint8_t>(number), 0);
}
