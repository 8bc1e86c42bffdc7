#include "model/ExportView.h"

#include "model/DefaultLayout.h"
#include "model/ExportSampleFiles.h"
#include "model/FilterCutoff.h"
#include "model/GroupCombination.h"
#include "model/MInstrument.h"
#include "model/SampleAudioRead.h"
#include "params/description/ParameterDescription.h"

#include <algorithm>

namespace
{
using Aspect = ExportFidelity::Aspect;

template <typename Block, typename T> std::string valueText(const Block& block, T Block::*member)
{
    return parameterValueText(parameterField(member), static_cast<double>(block.*member));
}

bool overlaps(const ExportZone& a, const ExportZone& b)
{
    return a.keyLow <= b.keyHigh && b.keyLow <= a.keyHigh && a.velocityLow <= b.velocityHigh
           && b.velocityLow <= a.velocityHigh;
}

void noteInstrumentSettings(const MInstrument& instrument, ExportFidelity& fidelity)
{
    const InstrumentParams& p = instrument.params;
    if (p.lfoDestination != 0 && (p.lfoSource != 0 || p.lfoDepth > 0.0f))
        fidelity.add(Aspect::leftOut, "instrument",
                     "the LFO (" + valueText(p, &InstrumentParams::lfoDestination) + ", depth by "
                         + valueText(p, &InstrumentParams::lfoSource) + ") is not written");
    if (p.reverbAmount > 0.0f)
        fidelity.add(Aspect::leftOut, "instrument", "the reverb is not written");
    if (p.voiceMode != 0)
        fidelity.add(Aspect::leftOut, "instrument",
                     "voice mode " + valueText(p, &InstrumentParams::voiceMode) + " and its glide are not written: "
                         + "the export plays every note");
    if (p.pan != 0.0f)
        fidelity.add(Aspect::level, "instrument", "the instrument's pan is added to every sample's pan");
    // A panel of the user's own is lost; the default one every player has.
    if (instrument.layoutText != kDefaultLayoutText || !instrument.backgroundImage.empty())
        fidelity.add(Aspect::leftOut, "instrument", "the player panel is not written");
}

// Places each sample among the samples of its group it is chosen from.
void placeChoices(ExportGroup& group, ExportFidelity& fidelity)
{
    if (group.params.overlapMode == kStackTrigger)
        return;
    std::vector<std::vector<size_t>> members(group.zones.size());
    for (size_t i = 0; i < group.zones.size(); ++i)
        for (size_t j = 0; j < group.zones.size(); ++j)
            if (overlaps(group.zones[i], group.zones[j]))
                members[i].push_back(j);
    for (size_t i = 0; i < group.zones.size(); ++i)
    {
        ExportZone& zone = group.zones[i];
        zone.choices = static_cast<int>(members[i].size());
        zone.choicePlace = static_cast<int>(std::find(members[i].begin(), members[i].end(), i) - members[i].begin());
        for (size_t j : members[i])
            if (members[j] != members[i])
                fidelity.add(Aspect::overlap, exportPlace(group),
                             "samples that overlap only in part: a player chooses among each sample's own set");
    }
}

// The sample as it plays in its group, or false when it never plays.
bool zoneOf(const MInstrument& instrument, const MGroup& group, const MSample& sample, ExportZone& zone)
{
    const SampleParams& s = sample.params;
    const GroupParams& g = group.params;
    zone.sample = &sample;
    zone.keyLow = std::max(s.keyLow, g.keyLow);
    zone.keyHigh = std::min(s.keyHigh, g.keyHigh);
    zone.velocityLow = std::max(s.velocityLow, g.velocityLow);
    zone.velocityHigh = std::min(s.velocityHigh, g.velocityHigh);
    if (zone.keyLow > zone.keyHigh || zone.velocityLow > zone.velocityHigh)
        return false;
    const CombinedSampleValues v = combineWithGroup(g, s);
    zone.rootKey = s.rootKey;
    zone.fineTune = s.fineTune;
    zone.loopMode = s.loopMode;
    zone.start = s.sampleStart;
    zone.end = s.sampleEnd;
    zone.loopStart = s.loopStart;
    zone.loopEnd = s.loopEnd;
    zone.gainDb = static_cast<double>(instrument.params.volume) + v.gainDb;
    zone.pan = std::clamp(static_cast<double>(v.pan) + instrument.params.pan, -1.0, 1.0);
    zone.attackMs = v.attackMs;
    zone.decayMs = v.decayMs;
    zone.sustainDb = v.sustainDb;
    zone.releaseMs = v.releaseMs;
    zone.staticPitch = s.staticPitch != 0;
    zone.staticVelocity = s.staticVelocity != 0;
    zone.chokeCluster = s.chokeCluster;
    return true;
}
} // namespace

std::string exportPlace(const ExportGroup& group)
{
    return "group \"" + group.name + "\"";
}

std::string exportPlace(const ExportGroup& group, const ExportZone& zone)
{
    return exportPlace(group) + ", sample " + storedFileName(loadedAudioPath(*zone.sample));
}

std::vector<const MSample*> ExportView::samples() const
{
    std::vector<const MSample*> all;
    for (const ExportGroup& group : groups)
        for (const ExportZone& zone : group.zones)
            all.push_back(zone.sample);
    return all;
}

ExportView exportViewOf(const MInstrument& instrument, ExportFidelity& fidelity)
{
    ExportView view;
    view.name = instrument.name;
    noteInstrumentSettings(instrument, fidelity);
    for (const auto& owned : instrument.groups)
    {
        const MGroup& group = *owned;
        ExportGroup out;
        out.group = &group;
        out.name = group.name;
        out.params = group.params;
        out.active = instrument.isActive(&group);
        if (group.params.disabled != 0 || group.params.gain <= parameterField(&GroupParams::gain).minimum)
        {
            fidelity.add(Aspect::leftOut, exportPlace(out),
                         group.params.disabled != 0 ? "disabled: not written" : "silenced: not written");
            continue;
        }
        if (group.params.outputChannel != 0)
            fidelity.add(Aspect::leftOut, exportPlace(out),
                         "plays through output " + valueText(group.params, &GroupParams::outputChannel)
                             + ": the export has one output");
        for (const auto& sample : group.samples)
        {
            ExportZone zone;
            if (zoneOf(instrument, group, *sample, zone))
                out.zones.push_back(zone);
            else
                fidelity.add(Aspect::leftOut, exportPlace(out, zone), "outside the group's key or velocity range: not written");
        }
        placeChoices(out, fidelity);
        if (out.active && out.params.selectionMode == kSelectByKeySwitch && view.defaultKeySwitch < 0)
            view.defaultKeySwitch = out.params.selectKey;
        view.groups.push_back(std::move(out));
    }
    bool followsVelocity = false, hasZones = false, panned = false;
    for (const ExportGroup& group : view.groups)
        for (const ExportZone& zone : group.zones)
        {
            followsVelocity = followsVelocity || !zone.staticVelocity;
            panned = panned || zone.pan != 0.0;
            hasZones = true;
        }
    const InstrumentParams& p = instrument.params;
    if (followsVelocity)
        fidelity.add(Aspect::velocity, "instrument",
                     "velocity follows the player's own curve, not the " + valueText(p, &InstrumentParams::velocityCurve)
                         + " curve over " + std::to_string(p.ampRangeLow) + " .. "
                         + std::to_string(std::abs(p.ampRangeHigh + p.ampRangeLow) + p.ampRangeLow) + " dB");
    if (panned)
        fidelity.add(Aspect::level, "instrument",
                     "pan is written as the format's pan; a player may share the level between the sides by another law");
    if (hasZones)
        fidelity.add(Aspect::envelope, "instrument",
                     "envelope times are written as they are; a player's segment curves differ from these exponential ones");
    if (p.filterType != kFilterNone)
    {
        view.filterType = p.filterType;
        view.filterHz = filterCutoffFrequency(p.filterCutoff);
    }
    return view;
}
