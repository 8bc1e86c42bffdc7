/*
 * Works out where analysed sample files go on the keyboard, then loads them and builds the edit
 * that adds them. autoMapRows makes one row per readable file, and fillRanges gives the rows their
 * key and velocity ranges. loadAutoMappedSamples returns one entry per row, null where loading
 * failed. makeAutoMapEdit pairs rows and samples by index, so the rows must not be reordered or
 * filtered between those two calls.
 */
#include "model/AutoMapping.h"

#include "model/MGroup.h"
#include "model/MSample.h"
#include "model/ParameterBlocks.h"
#include "params/description/ParameterDescription.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

const char* rootSourceName(RootSource source)
{
    switch (source)
    {
    case RootSource::name:
        return "name";
    case RootSource::file:
        return "file";
    case RootSource::pitch:
        return "pitch";
    case RootSource::user:
        return "user";
    // A value outside the enum also ends up as "none".
    case RootSource::none:
        break;
    }
    return "none";
}

namespace
{
int clampedToField(double value, const ParameterField& field)
{
    // The cast cuts off any fraction, so a value that should go to the nearest key must be rounded
    // first, as the pitch case does.
    return static_cast<int>(std::clamp(value, field.minimum, field.maximum));
}

// The root a file states, trusted in this order: its name, its sampler chunk,
// its pitch.
void placeRoot(AutoMapRow& row, const SampleFileAnalysis& file, const SampleAnalysisOptions& options)
{
    const ParameterField& rootField = parameterField(&SampleParams::rootKey);
    if (file.tokens.note)
    {
        row.rootKey = *file.tokens.note;
        row.source = RootSource::name;
        row.confidence = 1.0;
    }
    else if (file.fileRootKey && !options.ignoreFileRootKey)
    {
        row.rootKey = clampedToField(*file.fileRootKey, rootField);
        row.source = RootSource::file;
        row.confidence = 1.0;
    }
    else if (file.pitch.found())
    {
        const double note = file.pitch.midiNote();
        row.rootKey = clampedToField(std::round(note), rootField);
        // The tune that brings the recording to its key.
        const ParameterField& tuneField = parameterField(&SampleParams::fineTune);
        // The tune is in hundredths of a key: a pitch of 60.3 rounds to key 60, and (60 - 60.3) *
        // 100 gives -30. It stays within 50 either way unless the key itself was clamped.
        row.fineTune =
            static_cast<float>(std::clamp(std::round((row.rootKey - note) * 100.0), tuneField.minimum, tuneField.maximum));
        row.source = RootSource::pitch;
        row.confidence = file.pitch.confidence;
    }
}
} // namespace

std::vector<AutoMapRow> autoMapRows(const std::vector<SampleFileAnalysis>& files, const AutoMapSettings& settings)
{
    std::vector<AutoMapRow> rows;
    for (const auto& file : files)
    {
        if (!file.readable)
            continue;
        AutoMapRow row;
        row.path = file.path;
        row.fileName = file.fileName;
        row.velocityLayer = file.tokens.velocityLayer;
        row.stem = file.tokens.stem;
        // A file without a round-robin token gets 0 and stays in the current group, where
        // makeAutoMapEdit does not look at the number.
        row.roundRobin = file.tokens.roundRobin.value_or(0);
        row.group = file.tokens.roundRobin ? AutoMapGroup::roundRobin : AutoMapGroup::current;
        placeRoot(row, file, settings.analysis);
        rows.push_back(std::move(row));
    }
    // A range depends on the neighbouring roots, so this has to wait until all rows exist.
    fillRanges(rows, normalised(settings.request));
    return rows;
}

void fillRanges(std::vector<AutoMapRow>& rows, const SampleMappingRequest& request)
{
    // Keys: each root up to halfway to its neighbours.
    std::set<int> roots;
    // The set sorts the roots and drops duplicates, so files with the same root share one key
    // range.
    for (const auto& row : rows)
        if (row.source != RootSource::none)
            roots.insert(row.rootKey);
    std::map<int, std::pair<int, int>> keysOfRoot;
    for (auto it = roots.begin(); it != roots.end(); ++it)
    {
        const auto next = std::next(it);
        // Roots 48, 60 and 72 in a request of 0 to 127 give 0-54, 55-66 and 67-127. Each low key
        // follows the previous high key, which leaves no gaps or overlaps. The outer ranges
        // stretch to the root itself when it lies outside the request.
        const int low = it == roots.begin() ? std::min(request.keyLow, *it) : keysOfRoot.rbegin()->second.second + 1;
        const int high = next == roots.end() ? std::max(request.keyHigh, *it) : (*it + *next) / 2;
        keysOfRoot[*it] = { low, high };
    }

    // Files without a root: one slot of the request's spread per sound.
    std::vector<std::string> unplacedSounds;
    // Slots go by first appearance, so the order of the files decides where a sound lands; files
    // with the same stem share a slot.
    for (const auto& row : rows)
        if (row.source == RootSource::none &&
            std::find(unplacedSounds.begin(), unplacedSounds.end(), row.stem) == unplacedSounds.end())
            unplacedSounds.push_back(row.stem);

    // Velocity layers of one sound: a root, or an unplaced sound's stem.
    const auto soundOf = [](const AutoMapRow& row)
    { return row.source != RootSource::none ? std::to_string(row.rootKey) : "stem:" + row.stem; };
    // Holds each sound's layer numbers in ascending order. The prefix in soundOf keeps a stem "60"
    // apart from root key 60.
    std::map<std::string, std::set<int>> layersOfSound;
    for (const auto& row : rows)
        if (row.velocityLayer)
            layersOfSound[soundOf(row)].insert(*row.velocityLayer);
    // Spreading is forced on a copy, so that only layered rows are affected and unplaced sounds
    // still follow the request's own setting.
    SampleMappingRequest layering = request;
    layering.spreadVelocities = true;

    for (auto& row : rows)
    {
        SampleMappingSlot slot {};
        if (row.source == RootSource::none)
        {
            const auto index = std::find(unplacedSounds.begin(), unplacedSounds.end(), row.stem) - unplacedSounds.begin();
            slot = mappingSlot(request, static_cast<int>(index), static_cast<int>(unplacedSounds.size()));
            // The source stays none, so soundOf below still names this row by its stem although it
            // now has a root key.
            row.rootKey = slot.rootKey;
        }
        else
        {
            slot.keyLow = keysOfRoot[row.rootKey].first;
            slot.keyHigh = keysOfRoot[row.rootKey].second;
            slot.velocityLow = request.velocityLow;
            slot.velocityHigh = request.velocityHigh;
        }
        if (row.velocityLayer)
        {
            const auto& layers = layersOfSound[soundOf(row)];
            // A layer's rank counts, not its number: layers 2, 5 and 9 become slots 0, 1 and 2 of
            // 3.
            const auto layer = std::distance(layers.begin(), layers.find(*row.velocityLayer));
            const auto sliced = mappingSlot(layering, static_cast<int>(layer), static_cast<int>(layers.size()));
            slot.velocityLow = sliced.velocityLow;
            slot.velocityHigh = sliced.velocityHigh;
        }
        row.keyLow = slot.keyLow;
        row.keyHigh = slot.keyHigh;
        row.velocityLow = slot.velocityLow;
        row.velocityHigh = slot.velocityHigh;
    }
}

std::vector<std::unique_ptr<MSample>> loadAutoMappedSamples(MInstrument& instrument, const std::vector<AutoMapRow>& rows)
{
    std::vector<std::unique_ptr<MSample>> samples;
    for (const auto& row : rows)
    {
        auto sample = std::make_unique<MSample>(&instrument, row.path);
        if (!sample->loaded)
        {
            // The null holds the row's place, so later samples keep the same index as their rows.
            samples.push_back(nullptr);
            continue;
        }
        // The row's root wins over the file's: it was chosen knowing both.
        sample->params.rootKey = row.rootKey;
        sample->params.fineTune = row.fineTune;
        sample->params.keyLow = row.keyLow;
        sample->params.keyHigh = row.keyHigh;
        sample->params.velocityLow = row.velocityLow;
        sample->params.velocityHigh = row.velocityHigh;
        samples.push_back(std::move(sample));
    }
    return samples;
}

std::unique_ptr<DocumentEdit> makeAutoMapEdit(MGroup& target, const std::vector<AutoMapRow>& rows,
                                              std::vector<std::unique_ptr<MSample>> samples)
{
    std::vector<std::unique_ptr<MSample>> toTarget;
    std::vector<std::pair<int, std::unique_ptr<MSample>>> inTurn;
    for (size_t i = 0; i < rows.size() && i < samples.size(); ++i)
    {
        if (samples[i] == nullptr)
            continue;
        if (rows[i].group == AutoMapGroup::roundRobin)
            inTurn.emplace_back(rows[i].roundRobin, std::move(samples[i]));
        else
            toTarget.push_back(std::move(samples[i]));
    }
    // The group plays a cell's samples in list order.
    std::stable_sort(inTurn.begin(), inTurn.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<std::unique_ptr<DocumentEdit>> edits;
    // This edit is made even when every sample goes to the round-robin group and toTarget is
    // empty.
    edits.push_back(makeAddSamplesEdit(target, std::move(toTarget)));
    if (!inTurn.empty())
    {
        auto group = std::make_unique<MGroup>();
        group->name = kRoundRobinGroupName;
        group->params.overlapMode = kRoundRobin;
        // Moving the unique_ptr below does not move the group itself, so this reference can still
        // name it for the edit that adds the samples.
        MGroup& roundRobinGroup = *group;
        std::vector<std::unique_ptr<MSample>> turnSamples;
        // The position has done its work in the sort and is dropped here; samples with equal
        // positions are still in row order because that sort is stable.
        for (auto& [position, sample] : inTurn)
            turnSamples.push_back(std::move(sample));
        edits.push_back(makeAddGroupEdit(std::move(group)));
        edits.push_back(makeAddSamplesEdit(roundRobinGroup, std::move(turnSamples)));
    }
    return makeEditSequence(std::move(edits));
}
