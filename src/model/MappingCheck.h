#pragma once

#include <vector>

class MGroup;
class MInstrument;

// Finds the commonest mistakes of a hand-built mapping, group by group:
// zones that overlap where they should not, and holes where a played key
// and velocity find no zone. Only keys and velocities the engine can play
// in the group are looked at. The result is plain data for the command-line
// tool and for views that draw it over the map.

// Keys and velocities, both ranges inclusive.
struct MappingArea
{
    int keyLow = 0, keyHigh = -1;
    int velocityLow = 0, velocityHigh = -1;

    bool empty() const { return keyLow > keyHigh || velocityLow > velocityHigh; }
    bool operator==(const MappingArea&) const = default;
};

// One rectangle of the map with the same finding in every cell.
struct MappingFinding
{
    int group = 0; // index in the instrument's group list
    MappingArea area;
    // Indexes (in the group's sample list, ascending) of the samples that
    // sound at every key and velocity of the area; empty for a hole.
    std::vector<int> samples;

    bool operator==(const MappingFinding&) const = default;
};

struct GroupMappingCheck
{
    int group = 0;
    // The keys from the lowest to the highest one any zone can play, by the
    // velocities the group can play; empty when no zone can play at all.
    MappingArea played;
    std::vector<MappingFinding> overlaps; // ordered by key, then velocity
    std::vector<MappingFinding> holes;

    bool clean() const { return overlaps.empty() && holes.empty(); }
};

struct MappingCheck
{
    std::vector<GroupMappingCheck> groups; // one per group, in list order

    bool clean() const;
};

GroupMappingCheck checkGroupMapping(const MGroup& group, int groupIndex);
MappingCheck checkMapping(const MInstrument& instrument);
