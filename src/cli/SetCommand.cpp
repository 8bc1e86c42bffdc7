#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/FileChecks.h"
#include "cli/ParameterPath.h"
#include "model/MInstrument.h"
#include "model/ParameterChange.h"
#include "model/VXNReader.h"
#include "model/VXNWriter.h"
#include "params/description/ParameterDescription.h"

#include <map>
#include <utility>

// vorla set FILE NAME=VALUE ...: every assignment is checked before anything
// is written; the project is then saved whole through the safe writer, so a
// refused command or a failed save leaves the file as it was.

namespace
{
struct Assignment
{
    ParameterTarget target;
    std::string text;
};

// The sample a path names, or null for instrument and group paths.
MSample* sampleOf(MInstrument& instrument, const ParameterTarget& target)
{
    if (target.sample < 0)
        return nullptr;
    return instrument.groups[static_cast<size_t>(target.group)]->samples[static_cast<size_t>(target.sample)].get();
}

void* blockOf(MInstrument& instrument, const ParameterTarget& target)
{
    if (target.group < 0)
        return &instrument.params;
    if (MSample* sample = sampleOf(instrument, target))
        return &sample->params;
    return &instrument.groups[static_cast<size_t>(target.group)]->params;
}

void assign(MInstrument& instrument, const Assignment& a)
{
    if (a.target.field == nullptr)
    {
        if (a.target.group < 0)
            (a.target.text == "name" ? instrument.name : instrument.vendor) = a.text;
        else
            instrument.groups[static_cast<size_t>(a.target.group)]->name = a.text;
        return;
    }
    const ParameterField& field = *a.target.field;
    MSample* sample = sampleOf(instrument, a.target);
    const uint64_t frames = sample != nullptr ? sample->frameCount() : 0;
    double value = 0.0;
    std::string reason;
    if (!parseParameterValue(field, a.text, frames > 0 ? frames - 1 : 0, value, reason))
        throw CommandError(a.target.path + ": \"" + a.text + "\" " + reason);
    writeParameter(blockOf(instrument, a.target), field, value);
}

// What the changed fields need before the file is written (clamped
// positions, consistent derived values), through the path every writer takes:
// each target once, with the union of its changed fields' effects, after all
// its fields are written.
void applyEffects(MInstrument& instrument, const std::vector<Assignment>& assignments)
{
    std::map<std::pair<int, int>, unsigned> effectsByTarget; // (group, sample), -1 for none
    for (const Assignment& a : assignments)
        if (a.target.field != nullptr)
            effectsByTarget[{ a.target.group, a.target.sample }] |= a.target.field->effects;
    for (const auto& [target, effects] : effectsByTarget)
    {
        const auto [group, sample] = target;
        if (group < 0)
            applyParameterEffects(instrument, effects);
        else if (sample < 0)
            applyParameterEffects(instrument, *instrument.groups[static_cast<size_t>(group)], effects);
        else
            applyParameterEffects(
                instrument, *instrument.groups[static_cast<size_t>(group)]->samples[static_cast<size_t>(sample)],
                effects);
    }
}

// A range left with its low end above its high end names both ends.
void checkRanges(const void* block, ParameterBlock kind, const std::string& prefix)
{
    for (const ParameterRange& range : parameterRanges())
        if (range.low->block == kind && readParameter(block, *range.low) > readParameter(block, *range.high))
            throw CommandError(prefix + range.low->name + " is above " + prefix + range.high->name);
}

void checkRanges(const MInstrument& instrument)
{
    checkRanges(&instrument.params, ParameterBlock::instrument, "instrument.");
    for (size_t g = 0; g < instrument.groups.size(); ++g)
    {
        const MGroup& group = *instrument.groups[g];
        checkRanges(&group.params, ParameterBlock::group, "group[" + std::to_string(g) + "].");
        for (size_t s = 0; s < group.samples.size(); ++s)
            checkRanges(&group.samples[s]->params, ParameterBlock::sample,
                        "sample[" + std::to_string(g) + "][" + std::to_string(s) + "].");
    }
}
} // namespace

int runSet(const std::vector<std::string>& args)
{
    if (args.size() < 2)
        throw UsageError("usage: vorla set FILE NAME=VALUE ...");
    requireInputFile(args[0], "project");
    const std::string path = storedPathFromArgument(args[0]);

    MInstrument instrument;
    CliDelegate delegate;
    instrument.setDelegate(&delegate);
    VXNReadOptions options;
    options.keepMissingSamples = true;
    VXNFileHeader header;
    if (!readVXN(instrument, path, VXNAccept::projectsAndInstruments, options, &header))
        throw CommandError("cannot read " + args[0] + ": not a readable project file");
    if (header.instrumentFile)
        throw CommandError(args[0] + " is an instrument file; only projects are edited (export again after editing)");
    for (const auto& group : instrument.groups)
        for (const auto& sample : group->samples)
            if (!sample->loaded)
                throw CommandError("the audio file " + sample->storedPath +
                                   " is missing; saving now would lose the sample");

    std::vector<Assignment> assignments;
    for (size_t i = 1; i < args.size(); ++i)
    {
        const std::string& argument = args[i];
        const size_t equals = argument.find('=');
        if (equals == std::string::npos)
            throw UsageError("\"" + argument + "\" is not NAME=VALUE");
        Assignment a { parseParameterPath(instrument, argument.substr(0, equals)), argument.substr(equals + 1) };
        assign(instrument, a);
        assignments.push_back(std::move(a));
    }
    checkRanges(instrument);
    applyEffects(instrument, assignments);

    std::string reason;
    if (!writeVXN(instrument, path, false, &reason))
        throw CommandError("cannot write " + args[0] + ": " + reason);
    return 0;
}
