#include "model/MappingCheck.h"

#include "model/MGroup.h"
#include "model/MInstrument.h"
#include "model/MSample.h"
#include "model/ParameterBlocks.h"

#include <algorithm>
#include <tuple>

namespace
{
constexpr int kHighestKey = 127;
constexpr int kHighestVelocity = 127;

MappingArea intersection(const MappingArea& a, const MappingArea& b)
{
    return { std::max(a.keyLow, b.keyLow), std::min(a.keyHigh, b.keyHigh), std::max(a.velocityLow, b.velocityLow),
             std::min(a.velocityHigh, b.velocityHigh) };
}

// A note-on of velocity 0 is a note-off, so velocity 0 reaches a group only
// as a release-trigger note whose velocity has decayed away.
int lowestPlayedVelocity(const GroupParams& g)
{
    return g.releaseTrigger != 0 && g.releaseTriggerDecay > 0.0f ? 0 : 1;
}

// Where the engine plays anything in the group: its own ranges, within the
// map (bounds read from a file may lie outside it).
MappingArea playableArea(const GroupParams& g)
{
    return intersection({ g.keyLow, g.keyHigh, g.velocityLow, g.velocityHigh },
                        { 0, kHighestKey, lowestPlayedVelocity(g), kHighestVelocity });
}

// Round-robin siblings. In the round-robin and both random modes a note
// plays one sample of its cell, so samples that play at exactly the same
// keys and velocities are takes of one zone that the group alternates
// between. Anything else sharing a cell is an overlap: in "Stack Trigger"
// (and any unknown mode, which the engine plays as a stack) every sample of
// the cell sounds at once, and robin zones with different ranges make a key
// alternate between samples meant for different keys or velocities.
bool choosesOneSample(const GroupParams& g)
{
    return g.overlapMode >= kRoundRobin && g.overlapMode <= kTotalRandom;
}

struct Zone
{
    int index;        // in the group's sample list
    MappingArea area; // where it can sound
};

bool areSiblings(const std::vector<const Zone*>& cell, bool oneSampleChosen)
{
    if (!oneSampleChosen)
        return false;
    for (const Zone* zone : cell)
        if (!(zone->area == cell.front()->area))
            return false;
    return true;
}

// Grows rectangles of equal findings column by column: a run of velocities
// continues the rectangle of the previous key with the same velocities and
// samples, or starts a new one.
class FindingMerger
{
public:
    explicit FindingMerger(int groupIndex) : group(groupIndex) {}

    void startKey(int key)
    {
        // Rectangles the previous key did not continue are finished.
        const auto ended = std::stable_partition(open.begin(), open.end(),
                                                 [key](const MappingFinding& f) { return f.area.keyHigh >= key - 1; });
        done.insert(done.end(), ended, open.end());
        open.erase(ended, open.end());
    }

    void add(int key, int velocityLow, int velocityHigh, std::vector<int> samples)
    {
        for (MappingFinding& f : open)
            if (f.area.keyHigh == key - 1 && f.area.velocityLow == velocityLow && f.area.velocityHigh == velocityHigh
                && f.samples == samples)
            {
                f.area.keyHigh = key;
                return;
            }
        open.push_back({ group, { key, key, velocityLow, velocityHigh }, std::move(samples) });
    }

    std::vector<MappingFinding> finish()
    {
        done.insert(done.end(), open.begin(), open.end());
        open.clear();
        std::sort(done.begin(), done.end(), [](const MappingFinding& a, const MappingFinding& b)
                  { return std::tie(a.area.keyLow, a.area.velocityLow) < std::tie(b.area.keyLow, b.area.velocityLow); });
        return std::move(done);
    }

private:
    int group;
    std::vector<MappingFinding> open, done;
};
} // namespace

bool MappingCheck::clean() const
{
    return std::all_of(groups.begin(), groups.end(), [](const GroupMappingCheck& g) { return g.clean(); });
}

GroupMappingCheck checkGroupMapping(const MGroup& group, int groupIndex)
{
    GroupMappingCheck result;
    result.group = groupIndex;
    const MappingArea playable = playableArea(group.params);
    const bool oneSampleChosen = choosesOneSample(group.params);

    std::vector<Zone> zones;
    for (size_t i = 0; i < group.samples.size(); ++i)
    {
        const SampleParams& s = group.samples[i]->params;
        const MappingArea area = intersection({ s.keyLow, s.keyHigh, s.velocityLow, s.velocityHigh }, playable);
        if (!area.empty())
            zones.push_back({ static_cast<int>(i), area });
    }
    if (zones.empty())
        return result;

    // Holes are looked for between the lowest and the highest key the zones
    // play, not over the group's whole key range: a group usually keeps the
    // full range while its zones cover an instrument's compass.
    result.played = playable;
    result.played.keyLow = std::min_element(zones.begin(), zones.end(), [](const Zone& a, const Zone& b)
                                            { return a.area.keyLow < b.area.keyLow; })->area.keyLow;
    result.played.keyHigh = std::max_element(zones.begin(), zones.end(), [](const Zone& a, const Zone& b)
                                             { return a.area.keyHigh < b.area.keyHigh; })->area.keyHigh;

    FindingMerger overlaps(groupIndex), holes(groupIndex);
    std::vector<const Zone*> column, cell;
    std::vector<int> bounds;
    for (int key = result.played.keyLow; key <= result.played.keyHigh; ++key)
    {
        overlaps.startKey(key);
        holes.startKey(key);
        column.clear();
        bounds = { result.played.velocityLow, result.played.velocityHigh + 1 };
        for (const Zone& zone : zones)
            if (zone.area.keyLow <= key && key <= zone.area.keyHigh)
            {
                column.push_back(&zone);
                bounds.push_back(zone.area.velocityLow);
                bounds.push_back(zone.area.velocityHigh + 1);
            }
        std::sort(bounds.begin(), bounds.end());
        bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());

        // Between two neighbouring bounds the same zones cover every velocity.
        for (size_t b = 0; b + 1 < bounds.size(); ++b)
        {
            const int low = bounds[b], high = bounds[b + 1] - 1;
            cell.clear();
            for (const Zone* zone : column)
                if (zone->area.velocityLow <= low && low <= zone->area.velocityHigh)
                    cell.push_back(zone);
            if (cell.empty())
                holes.add(key, low, high, {});
            else if (cell.size() > 1 && !areSiblings(cell, oneSampleChosen))
            {
                std::vector<int> samples;
                for (const Zone* zone : cell)
                    samples.push_back(zone->index);
                overlaps.add(key, low, high, std::move(samples));
            }
        }
    }
    result.overlaps = overlaps.finish();
    result.holes = holes.finish();
    return result;
}

MappingCheck checkMapping(const MInstrument& instrument)
{
    MappingCheck check;
    for (size_t i = 0; i < instrument.groups.size(); ++i)
        check.groups.push_back(checkGroupMapping(*instrument.groups[i], static_cast<int>(i)));
    return check;
}
