#pragma once

#include "model/ImportReport.h"
#include "model/SampleParams.h"
#include "params/description/ParameterDescription.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MInstrument;

// What the text importers (SFZ, preset XML) make of a file before anything
// touches the instrument: the zones with their fields, the conditions that
// decide which group each goes to, and the instrument fields set. Building it
// can fail without harm; applying it appends to the instrument.

// Where a zone or a value was written.
struct ImportSource
{
    std::string file;
    int line = 0;
};

struct ImportedZone
{
    ImportSource source;
    std::string nativePath; // the audio file, absolute
    // Keys, velocities, levels, envelope, tuning, flags and choke cluster;
    // the positions below are set only when the file names them.
    SampleParams params {};
    bool rootKeyFromFile = false; // keep the root key the audio file stores
    std::optional<int32_t> loopMode;
    std::optional<uint64_t> sampleStart, sampleEnd, loopStart, loopEnd;

    // Zones that agree on these share a group, whose selection and overlap
    // modes they set.
    bool releaseTrigger = false;
    float releaseTriggerDecay = 0.0f; // ms
    int32_t overlapMode = 0;
    int keySwitch = -1;     // the note that selects the group, -1: always selected
    int sourceGroup = -1;   // the file's own group, when the format keeps them apart
    std::string groupName;  // name of the file's group, if it has one
    double order = 0.0;     // place among the group's zones (round robin position)
};

struct ImportPlan
{
    std::string name; // groups are named after it: "name #1"
    std::vector<ImportedZone> zones;
    std::optional<int32_t> filterType;
    std::optional<double> filterCutoff;
    int defaultKeySwitch = -1; // the key-switched group active from the start
};

// A sample block with every described default (positions left at 0).
SampleParams describedSampleDefaults();

// Writes value into the field of a block, held to the field's described
// range; a value outside it is reported as approximated at source.
void setImportedField(void* block, const ParameterField& field, double value, const ImportSource& source,
                      const std::string& what, ImportReport& report);
template <typename T>
void setImportedField(SampleParams& params, T SampleParams::*member, double value, const ImportSource& source,
                      const std::string& what, ImportReport& report)
{
    setImportedField(&params, parameterField(member), value, source, what, report);
}

// Tunes the zone by cents: whole semitones move its root key (unless the
// audio file's root key is kept), the rest is its fine tuning.
void setImportedTuning(ImportedZone& zone, double cents, const ImportSource& source, const std::string& what,
                       ImportReport& report);

// Appends the plan's groups and zones, loading each audio file (a missing one
// is searched for through the instrument's delegate, and left out and
// reported when not found), with progress through the delegate. Stopped by
// the delegate, it takes back what it added and returns false.
bool applyImportPlan(MInstrument& instrument, const ImportPlan& plan, ImportReport& report, std::string& error);
