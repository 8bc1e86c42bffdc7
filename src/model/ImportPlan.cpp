#include "model/ImportPlan.h"

#include "files/SamplePaths.h"
#include "model/ImportedSampleLoad.h"
#include "model/MInstrument.h"
#include "model/ParameterChange.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace
{
// The zones of one group to be, in the order they are added.
struct PlannedGroup
{
    // The zone that opened the group, in plan order. It stays so after sorting, and gives the
    // group its name and settings.
    const ImportedZone* first = nullptr;
    std::vector<const ImportedZone*> zones;
};

std::vector<PlannedGroup> groupsOf(const ImportPlan& plan)
{
    using Conditions = std::tuple<int, bool, float, int32_t, int>;
    // Holds positions rather than pointers, since push_back may move the groups. They keep the
    // order in which the plan first shows them, not the order of the keys.
    std::map<Conditions, size_t> index;
    std::vector<PlannedGroup> groups;
    for (const ImportedZone& zone : plan.zones)
    {
        const Conditions key { zone.sourceGroup, zone.releaseTrigger, zone.releaseTriggerDecay, zone.overlapMode,
                               zone.keySwitch };
        const auto [place, added] = index.emplace(key, groups.size());
        if (added)
            groups.push_back({ &zone, {} });
        groups[place->second].zones.push_back(&zone);
    }
    for (PlannedGroup& group : groups)
    {
        // Zones of equal order stay in plan order. Orders 3, 1, 2 become 1, 2, 3, and with overlap
        // mode 1 then 3, 1, 2.
        std::stable_sort(group.zones.begin(), group.zones.end(),
                         [](const ImportedZone* a, const ImportedZone* b) { return a->order < b->order; });
        // The round robin counter moves on before it picks, so the zone
        // meant to sound first goes second and the last one first.
        if (group.first->overlapMode == 1 && group.zones.size() > 1)
            std::rotate(group.zones.begin(), group.zones.end() - 1, group.zones.end());
    }
    return groups;
}

// One zone can speak for its whole group because each field written here is part of the key in
// groupsOf.
void setGroupFields(GroupParams& params, const ImportedZone& zone)
{
    writeParameter(&params, parameterField(&GroupParams::releaseTrigger), zone.releaseTrigger ? 1 : 0);
    writeParameter(&params, parameterField(&GroupParams::releaseTriggerDecay), zone.releaseTriggerDecay);
    writeParameter(&params, parameterField(&GroupParams::overlapMode), zone.overlapMode);
    if (zone.keySwitch >= 0)
    {
        // Index 2 of the selection choices: "Note (Key Switch)".
        writeParameter(&params, parameterField(&GroupParams::selectionMode), 2);
        writeParameter(&params, parameterField(&GroupParams::selectKey), zone.keySwitch);
    }
}

// The zone's fields over what loading the audio file set: its root key
// when the file should not give it, positions the file names.
void setZoneFields(MSample& sample, const ImportedZone& zone)
{
    SampleParams& p = sample.params;
    // Copied before the whole block is overwritten: the fallbacks below need what loading stored.
    const SampleParams loaded = p;
    p = zone.params;
    p.sampleStart = zone.sampleStart.value_or(loaded.sampleStart);
    p.sampleEnd = zone.sampleEnd.value_or(loaded.sampleEnd);
    // Without loop points of its own a zone loops where the file says (or
    // the whole sample).
    p.loopStart = zone.loopStart.value_or(loaded.loopStart);
    p.loopEnd = zone.loopEnd.value_or(loaded.loopEnd);
    p.loopMode = zone.loopMode.value_or(loaded.loopMode);
    if (zone.rootKeyFromFile)
        p.rootKey = loaded.rootKey;
}

void removeAddedGroups(MInstrument& instrument, size_t groupsBefore)
{
    // Relies on new groups standing behind the old ones. A null from detachGroup ends the loop,
    // which might otherwise never finish.
    while (instrument.groups.size() > groupsBefore)
        if (instrument.detachGroup(instrument.groups.back().get()) == nullptr)
            break;
}
} // namespace

SampleParams describedSampleDefaults()
{
    // Zeroed because the loop skips the lastFrameMaximum fields, which therefore stay 0.
    SampleParams params {};
    for (const ParameterField* field : parameterFieldsOf(ParameterBlock::sample))
        if (!field->lastFrameMaximum)
            writeParameter(&params, *field, field->defaultValue);
    return params;
}

void setImportedField(void* block, const ParameterField& field, double value, const ImportSource& source,
                      const std::string& what, ImportReport& report)
{
    // A value out of range is still imported, at the nearest limit: in a range of 0 to 2, 5
    // becomes 2 and is reported.
    const double held = std::clamp(value, field.minimum, field.maximum);
    if (held != value)
        report.add(source.file, source.line,
                   what + " approximated: " + field.name + " held to " + parameterValueText(field, held));
    writeParameter(block, field, held);
}

void setImportedTuning(ImportedZone& zone, double cents, const ImportSource& source, const std::string& what,
                       ImportReport& report)
{
    // Whole semitones go to the root key, the rest to fine tune. Lowering the root raises the
    // pitch, hence the minus: 130 cents on root 60 gives root 59 and 30 cents. The zone's root key
    // must be set before this call.
    const double semitones = std::round(cents / 100.0);
    // setZoneFields will replace the root key with the loaded one, so a semitone shift written
    // here would be lost. The remaining cents still apply.
    if (zone.rootKeyFromFile && semitones != 0.0)
        report.add(source.file, source.line, what + " approximated: the root key the sample stores is kept");
    else
        setImportedField(zone.params, &SampleParams::rootKey, zone.params.rootKey - semitones, source, what, report);
    setImportedField(zone.params, &SampleParams::fineTune, cents - semitones * 100.0, source, what, report);
}

// Returns false only when the delegate stops the import. Missing samples and an empty plan are
// merely reported.
bool applyImportPlan(MInstrument& instrument, const ImportPlan& plan, ImportReport& report, std::string& error)
{
    MInstrument::StructureEdit edit(instrument);
    instrument.resetControllers();
    const size_t groupsBefore = instrument.groups.size();
    const std::vector<PlannedGroup> groups = groupsOf(plan);

    // Counts zones across all groups, so four zones report 0, 0.25, 0.5 and 0.75.
    size_t done = 0;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        const ImportedZone& first = *groups[g].first;
        MGroup* group = instrument.addGroup(first.groupName.empty() ? plan.name + " #" + std::to_string(g + 1)
                                                                    : first.groupName);
        setGroupFields(group->params, first);
        applyParameterEffects(instrument, *group, ParameterEffect::coefficients);
        // The first test keeps a group without a key switch from matching a negative default.
        if (first.keySwitch >= 0 && first.keySwitch == plan.defaultKeySwitch)
            instrument.activateGroup(group);

        for (const ImportedZone* zone : groups[g].zones)
        {
            const std::string stored = fromNativePath(zone->nativePath);
            if (instrument.delegate != nullptr
                && !instrument.delegate->loadProgress(static_cast<float>(done++) / static_cast<float>(plan.zones.size()),
                                                      "", stored.c_str()))
            {
                // Groups already completed go too, not just the current one.
                removeAddedGroups(instrument, groupsBefore);
                error = "the import was stopped";
                return false;
            }
            std::unique_ptr<MSample> sample = loadSampleOrAsk(instrument, stored);
            if (sample == nullptr)
            {
                report.add(zone->source.file, zone->source.line, "sample not found, zone left out: " + zone->nativePath);
                continue;
            }
            setZoneFields(*sample, *zone);
            // Taken before the move empties the unique_ptr; the effects below need the sample once
            // it is in its group.
            MSample* raw = sample.get();
            instrument.addSample(group, std::move(sample));
            applyParameterEffects(instrument, *raw,
                                  ParameterEffect::region | ParameterEffect::coefficients | ParameterEffect::mapping);
        }
    }
    if (groups.empty())
        report.add(plan.name, 0, "no zones to import");

    if (plan.filterType)
        changeParameter(instrument, parameterField(&InstrumentParams::filterType), *plan.filterType);
    if (plan.filterCutoff)
        changeParameter(instrument, parameterField(&InstrumentParams::filterCutoff), *plan.filterCutoff);
    // This is the instrument's first group, which may be one it held before the import.
    if (!instrument.groups.empty())
        instrument.activateGroup(instrument.groups.front().get());
    instrument.updateInstrument();
    return true;
}
