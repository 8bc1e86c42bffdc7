#include "model/ParameterChange.h"

#include "model/MInstrument.h"
#include "model/SharedWords.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// The value as the field stores it, held to its range (positions to the
// sample's last frame).
double heldToRange(const ParameterField& field, double value, uint64_t frames)
{
    const double maximum = field.lastFrameMaximum ? static_cast<double>(frames > 0 ? frames - 1 : 0) : field.maximum;
    return std::clamp(value, field.minimum, maximum);
}

// writeParameter's conversions, one word stored as rule 2 of SharedWords.h asks.
void storeField(void* block, const ParameterField& field, double value)
{
    auto* word = static_cast<char*>(block) + field.offset;
    switch (field.type)
    {
    case ParameterType::int32:
    case ParameterType::flag:
    case ParameterType::choice:
        storeShared(*reinterpret_cast<int32_t*>(word), static_cast<int32_t>(std::lround(value)));
        break;
    case ParameterType::float32: storeShared(*reinterpret_cast<float*>(word), static_cast<float>(value)); break;
    case ParameterType::uint32:
        storeShared(*reinterpret_cast<uint32_t*>(word), static_cast<uint32_t>(std::llround(value)));
        break;
    case ParameterType::uint64:
        storeShared(*reinterpret_cast<uint64_t*>(word), static_cast<uint64_t>(value > 0.0 ? std::llround(value) : 0));
        break;
    }
}

// What the audio thread does after a change with effects: the master values
// derived again and the editor told on its timer (the delegate is never called
// from the audio thread).
void deriveFromAudio(MInstrument& instrument)
{
    if (instrument.playState() != nullptr)
        instrument.playState()->updateInstrumentFromAudio();
}
} // namespace

void applyParameterEffects(MInstrument& instrument, unsigned effects, ChangeThread thread)
{
    if ((effects & ParameterEffect::coefficients) == 0)
        return;
    if (thread == ChangeThread::audio)
    {
        // Sample coefficients read no instrument field: only the master values follow.
        deriveFromAudio(instrument);
        return;
    }
    for (auto& group : instrument.groups)
        instrument.updateGroupCoefficients(*group);
    instrument.updateInstrument();
}

void applyParameterEffects(MInstrument& instrument, MGroup& group, unsigned effects, ChangeThread thread)
{
    if ((effects & ParameterEffect::coefficients) != 0)
    {
        instrument.updateGroupCoefficients(group);
        if (thread == ChangeThread::audio)
            deriveFromAudio(instrument);
    }
    if ((effects & ParameterEffect::mapping) != 0 && thread == ChangeThread::editing)
        instrument.rebuildCellTable(group);
}

void applyParameterEffects(MInstrument& instrument, MSample& sample, unsigned effects)
{
    if ((effects & ParameterEffect::region) != 0)
        sample.clampRegion();
    if ((effects & ParameterEffect::coefficients) != 0)
        instrument.updateCoefficients(sample);
    if ((effects & ParameterEffect::mapping) != 0 && sample.group != nullptr)
        instrument.rebuildCellTable(*sample.group);
}

void changeParameter(MInstrument& instrument, const ParameterField& field, double value, ChangeThread thread)
{
    std::optional<MInstrument::StructureEdit> still; // the audio thread never waits for one
    if (thread == ChangeThread::editing)
        still.emplace(instrument);
    storeField(&instrument.params, field, heldToRange(field, value, 0));
    applyParameterEffects(instrument, field.effects, thread);
}

void changeParameter(MInstrument& instrument, MGroup& group, const ParameterField& field, double value,
                     ChangeThread thread)
{
    std::optional<MInstrument::StructureEdit> still; // the audio thread never waits for one
    if (thread == ChangeThread::editing)
        still.emplace(instrument);
    storeField(&group.params, field, heldToRange(field, value, 0));
    applyParameterEffects(instrument, group, field.effects, thread);
}

void changeParameter(MInstrument& instrument, MSample& sample, const ParameterField& field, double value)
{
    const MInstrument::StructureEdit still(instrument);
    storeField(&sample.params, field, heldToRange(field, value, sample.frameCount()));
    applyParameterEffects(instrument, sample, field.effects);
}
