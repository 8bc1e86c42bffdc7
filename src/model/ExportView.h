#pragma once

#include "model/ExportFidelity.h"
#include "model/GroupParams.h"

#include <cstdint>
#include <string>
#include <vector>

class MGroup;
class MInstrument;
class MSample;

// The instrument as an exporter writes it: the groups that can play, each
// sample with what its group and the instrument add to it already applied
// (gain, pan, envelope factors, key and velocity ranges), so that a format
// without those levels still plays it the same. Building it notes what
// neither format can carry.

struct ExportZone
{
    const MSample* sample = nullptr;
    int keyLow = 0, keyHigh = 127, velocityLow = 0, velocityHigh = 127;
    int rootKey = 60;
    double fineTune = 0.0; // cents
    int32_t loopMode = 0;
    uint64_t start = 0, end = 0, loopStart = 0, loopEnd = 0; // frames, inclusive ends
    double gainDb = 0.0, pan = 0.0;
    double attackMs = 0.0, decayMs = 0.0, sustainDb = 0.0, releaseMs = 0.0;
    bool staticPitch = false, staticVelocity = false;
    int32_t chokeCluster = 0;
    // Round robin and random: the samples of the group that share a key and
    // a velocity with this one, and its place among them (group order).
    int choices = 1;
    int choicePlace = 0;
};

struct ExportGroup
{
    const MGroup* group = nullptr;
    std::string name;
    GroupParams params {}; // selection, overlap and release trigger as the group has them
    bool active = false;   // selected when the export was made
    std::vector<ExportZone> zones;
};

struct ExportView
{
    std::string name;
    std::vector<ExportGroup> groups;
    int32_t filterType = 0; // "None", "Low Pass", "High Pass"
    double filterHz = 0.0;
    int defaultKeySwitch = -1; // the key of the key-switched group selected now

    std::vector<const MSample*> samples() const;
};

ExportView exportViewOf(const MInstrument& instrument, ExportFidelity& fidelity);

// How a group and a sample are named in notes.
std::string exportPlace(const ExportGroup& group);
std::string exportPlace(const ExportGroup& group, const ExportZone& zone);
