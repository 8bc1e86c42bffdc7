#include "player/plugin/ControlMapping.h"

#include "model/MInstrument.h"
#include "player/plugin/PlayerEdits.h"

#include <algorithm>
#include <cmath>

namespace
{
enum class Curve
{
    linear,  // low + (high - low) * position
    squared, // low + (high - low) * position^2: finer at the low end
    decibels // -60 .. 12 dB, with position 0 as silence
};

struct KnobParameter
{
    int id;
    float low, high;
    Curve curve;
    bool integral; // stored as a whole number
};

// Instrument parameters 1 to 10 and group parameters 100 to 106.
constexpr KnobParameter knobParameters[] = {
    { 1, 0.0f, 1000.0f, Curve::squared, false },   // glide time, ms
    { 2, -60.0f, 12.0f, Curve::decibels, false },  // volume, dB
    { 3, -1.0f, 1.0f, Curve::linear, false },      // pan
    { 4, 0.001f, 20.0f, Curve::squared, false },   // LFO rate, Hz
    { 5, 0.0f, 1.0f, Curve::linear, false },       // LFO depth
    { 6, 0.0f, 1.0f, Curve::linear, false },       // reverb amount
    { 7, -60.0f, 0.0f, Curve::linear, true },      // amplitude range low, dB
    { 8, -60.0f, 0.0f, Curve::linear, true },      // amplitude range high, dB
    { 10, 0.0f, 1.0f, Curve::linear, false },      // filter cutoff (its own 0..1 scale)
    { 100, -30.0f, 12.0f, Curve::linear, false },  // group gain, dB
    { 101, 0.0f, 2.0f, Curve::linear, false },     // attack factor
    { 102, 0.0f, 2.0f, Curve::linear, false },     // decay factor
    { 103, 0.0f, 2.0f, Curve::linear, false },     // sustain factor
    { 104, 0.0f, 2.0f, Curve::linear, false },     // release factor
    { 105, 0.0f, 25000.0f, Curve::squared, false },// release trigger decay, ms
    { 106, -1.0f, 1.0f, Curve::linear, false },    // group pan
};
constexpr float silenceDecibels = -144.0f;
constexpr int pitchBendId = 9;
constexpr int firstControllerId = 200;
constexpr int lastControllerId = 327;

const KnobParameter* findKnob(int id)
{
    for (const auto& p : knobParameters)
        if (p.id == id)
            return &p;
    return nullptr;
}

float* instrumentField(InstrumentParams& p, int id)
{
    switch (id)
    {
    case 1: return &p.glideTime;
    case 2: return &p.volume;
    case 3: return &p.pan;
    case 4: return &p.lfoRate;
    case 5: return &p.lfoDepth;
    case 6: return &p.reverbAmount;
    case 10: return &p.filterCutoff;
    default: return nullptr;
    }
}

int32_t* instrumentIntField(InstrumentParams& p, int id)
{
    switch (id)
    {
    case 7: return &p.ampRangeLow;
    case 8: return &p.ampRangeHigh;
    case -1: return &p.resampleQuality;
    case -2: return &p.velocityCurve;
    case -3: return &p.voiceMode;
    case -4: return &p.lfoType;
    case -5: return &p.lfoDestination;
    case -6: return &p.lfoSource;
    case -7: return &p.filterType;
    default: return nullptr;
    }
}

float* groupField(GroupParams& p, int id)
{
    switch (id)
    {
    case 100: return &p.gain;
    case 101: return &p.attackFactor;
    case 102: return &p.decayFactor;
    case 103: return &p.sustainFactor;
    case 104: return &p.releaseFactor;
    case 105: return &p.releaseTriggerDecay;
    case 106: return &p.pan;
    default: return nullptr;
    }
}

int32_t* groupChoiceField(GroupParams& p, int id)
{
    switch (id)
    {
    case 100: return &p.selectionMode;
    case 101: return &p.overlapMode;
    case 102: return &p.outputChannel;
    default: return nullptr;
    }
}

// Choice fields of the instrument are looked up under the negated combo id.
int32_t* choiceField(InstrumentParams& instrument, GroupParams* group, int id)
{
    if (id >= 1 && id <= 7)
        return instrumentIntField(instrument, -id);
    return group != nullptr ? groupChoiceField(*group, id) : nullptr;
}

// The velocity curve's items are "Normal", "Weak", "Strong"; its stored
// values are 0 normal, 1 strong, 2 weak. Every other combo lists its choices
// in stored order.
constexpr int velocityCurveId = 2;
constexpr int velocityCurveValues[] = { 0, 2, 1 };

int itemCount(int id)
{
    switch (id)
    {
    case 1: case 2: case 3: case 5: case 6: case 7: return id == 5 || id == 6 ? 4 : 3;
    case 4: return 5;
    case 100: return 6;
    case 101: return 4;
    case 102: return 16;
    default: return 0;
    }
}
} // namespace

namespace ControlMapping
{
bool addressesGroups(int actionId)
{
    return actionId >= 100 && actionId < firstControllerId;
}

bool isKnobParameter(int actionId)
{
    return findKnob(actionId) != nullptr || actionId == pitchBendId ||
           (actionId >= firstControllerId && actionId <= lastControllerId);
}

std::optional<float> knobValue(int actionId, float position)
{
    const auto* p = findKnob(actionId);
    if (p == nullptr)
        return std::nullopt;
    const float x = std::clamp(position, 0.0f, 1.0f);
    float value = 0.0f;
    switch (p->curve)
    {
    case Curve::linear: value = p->low + (p->high - p->low) * x; break;
    case Curve::squared: value = p->low + (p->high - p->low) * x * x; break;
    case Curve::decibels: value = x <= 0.0f ? silenceDecibels : p->low + (p->high - p->low) * x; break;
    }
    return p->integral ? std::round(value) : value;
}

std::optional<float> knobPosition(int actionId, float value)
{
    const auto* p = findKnob(actionId);
    if (p == nullptr)
        return std::nullopt;
    const float fraction = std::clamp((value - p->low) / (p->high - p->low), 0.0f, 1.0f);
    return p->curve == Curve::squared ? std::sqrt(fraction) : fraction;
}

bool applyKnob(MInstrument& instrument, int actionId, float position, const std::vector<MGroup*>& targets)
{
    const float x = std::clamp(position, 0.0f, 1.0f);
    if (actionId == pitchBendId)
    {
        const int bend = static_cast<int>(std::lround(x * 16383.0f));
        return instrument.pushEvent(0xE0, 0, static_cast<uint8_t>(bend & 0x7F), static_cast<uint8_t>(bend >> 7));
    }
    if (actionId >= firstControllerId && actionId <= lastControllerId)
        return instrument.pushEvent(0xB0, 0, static_cast<uint8_t>(actionId - firstControllerId),
                                    static_cast<uint8_t>(std::lround(x * 127.0f)));
    const auto value = knobValue(actionId, x);
    if (!value)
        return false;
    if (addressesGroups(actionId))
    {
        for (auto* group : targets)
            PlayerEdits::changeGroup(instrument, *group,
                                     [&](GroupParams& params) { *groupField(params, actionId) = *value; });
        return true;
    }
    PlayerEdits::changeInstrument(instrument,
                                  [&](InstrumentParams& params)
                                  {
                                      if (auto* field = instrumentField(params, actionId))
                                          *field = *value;
                                      else
                                          *instrumentIntField(params, actionId) = static_cast<int32_t>(*value);
                                  });
    return true;
}

std::optional<float> currentKnobPosition(const MInstrument& instrument, int actionId, const MGroup* target)
{
    if (findKnob(actionId) == nullptr)
        return std::nullopt;
    auto& params = const_cast<InstrumentParams&>(instrument.params);
    if (addressesGroups(actionId))
    {
        if (target == nullptr)
            return std::nullopt;
        return knobPosition(actionId, *groupField(const_cast<GroupParams&>(target->params), actionId));
    }
    if (auto* field = instrumentField(params, actionId))
        return knobPosition(actionId, *field);
    return knobPosition(actionId, static_cast<float>(*instrumentIntField(params, actionId)));
}

bool isChoiceParameter(int actionId)
{
    return itemCount(actionId) > 0;
}

std::optional<int> choiceValue(int actionId, int itemId)
{
    if (itemId < 1 || itemId > itemCount(actionId))
        return std::nullopt;
    return actionId == velocityCurveId ? velocityCurveValues[itemId - 1] : itemId - 1;
}

std::optional<int> choiceItem(int actionId, int value)
{
    for (int item = 1; item <= itemCount(actionId); ++item)
        if (choiceValue(actionId, item) == value)
            return item;
    return std::nullopt;
}

bool applyChoice(MInstrument& instrument, int actionId, int itemId, const std::vector<MGroup*>& targets)
{
    const auto value = choiceValue(actionId, itemId);
    if (!value)
        return false;
    if (addressesGroups(actionId))
    {
        for (auto* group : targets)
            PlayerEdits::changeGroup(instrument, *group,
                                     [&](GroupParams& params) { *groupChoiceField(params, actionId) = *value; });
        return true;
    }
    PlayerEdits::changeInstrument(instrument,
                                  [&](InstrumentParams& params) { *choiceField(params, nullptr, actionId) = *value; });
    return true;
}

std::optional<int> currentChoiceItem(const MInstrument& instrument, int actionId, const MGroup* target)
{
    if (!isChoiceParameter(actionId) || (addressesGroups(actionId) && target == nullptr))
        return std::nullopt;
    auto* field = choiceField(const_cast<InstrumentParams&>(instrument.params), const_cast<GroupParams*>(
                                  target != nullptr ? &target->params : nullptr), actionId);
    return field != nullptr ? choiceItem(actionId, *field) : std::nullopt;
}
} // namespace ControlMapping
