#pragma once

#include "model/DocumentEdit.h"
#include "model/SampleFileAnalysis.h"
#include "model/SampleMapping.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Where a row's root key came from.
enum class RootSource
{
    name,  // a note token of the file name
    file,  // the file's sampler chunk
    pitch, // pitch detection
    user,  // corrected in the preview
    none   // nothing: the dialog's spread gives it
};
const char* rootSourceName(RootSource source);

// The groups auto-mapped samples go to.
enum class AutoMapGroup
{
    current,   // the group being edited
    roundRobin // a new group that plays its overlapping samples in turn
};

struct AutoMapSettings
{
    SampleMappingRequest request; // key and velocity range; the spread of files without a root
    SampleAnalysisOptions analysis;
};

// One file as auto-mapping places it; the preview shows and corrects these.
struct AutoMapRow
{
    std::string path;
    std::string fileName;
    int rootKey = 60;
    float fineTune = 0.0f; // cents, for a detected pitch between keys
    RootSource source = RootSource::none;
    double confidence = 0.0; // 1 for a name or file root, the detection's for a pitch
    int keyLow = 0, keyHigh = 127;
    int velocityLow = 0, velocityHigh = 127;
    AutoMapGroup group = AutoMapGroup::current;
    int roundRobin = 0; // position from the name, 0 for none
    // From the name: the layer (larger is louder) and the sound it belongs to.
    std::optional<int> velocityLayer;
    std::string stem;
};

// Rows for the readable files, in the order given: roots from the name, the
// file (unless ignored) or the pitch, in that order of trust; then ranges.
std::vector<AutoMapRow> autoMapRows(const std::vector<SampleFileAnalysis>& files, const AutoMapSettings& settings);

// Key and velocity ranges from the rows' roots and tokens: each root covers
// the keys up to halfway to the neighbouring roots (the outermost reach the
// request's ends); the velocity layers of one root (or one unpitched sound)
// share the velocity range, softest lowest; files without a root are spread
// as the request says, one slot per sound. Run again after a root changes.
void fillRanges(std::vector<AutoMapRow>& rows, const SampleMappingRequest& request);

// The name of the group round-robin rows go to.
inline constexpr const char* kRoundRobinGroupName = "Round Robin";

// The rows' samples, loaded, with their mapping; null for a file that cannot
// be loaded any more.
std::vector<std::unique_ptr<MSample>> loadAutoMappedSamples(MInstrument& instrument, const std::vector<AutoMapRow>& rows);

// One edit that adds every loaded sample: rows of the current group to
// target, round-robin rows, in round-robin order, to a new group with the
// round-robin overlap mode. Null when no sample is left.
std::unique_ptr<DocumentEdit> makeAutoMapEdit(MGroup& target, const std::vector<AutoMapRow>& rows,
                                              std::vector<std::unique_ptr<MSample>> samples);
