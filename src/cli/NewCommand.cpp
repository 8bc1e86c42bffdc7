#include "cli/AutoMapNew.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/FileChecks.h"
#include "files/MSoundFile.h"
#include "model/MInstrument.h"
#include "model/SampleMapping.h"
#include "model/VXNWriter.h"

#include <juce_core/juce_core.h>

#include <iostream>

int runNew(const std::vector<std::string>& args)
{
    std::string out;
    std::string name;
    SampleMappingRequest request;
    request.spreadKeys = false;
    std::vector<std::string> files;
    bool force = false;
    bool autoMap = false;
    bool dryRun = false;
    AutoMapSettings autoSettings;
    std::vector<std::string> autoMapOnly; // options that mean nothing without --auto-map
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        if (a == "--name")
            name = optionValue(args, i);
        else if (a == "--keys")
            parseRange(optionValue(args, i), "--keys", request.keyLow, request.keyHigh);
        else if (a == "--velocities")
            parseRange(optionValue(args, i), "--velocities", request.velocityLow, request.velocityHigh);
        else if (a == "--spread-keys")
            request.spreadKeys = true;
        else if (a == "--spread-velocities")
            request.spreadVelocities = true;
        else if (a == "--force")
            force = true;
        else if (a == "--auto-map")
            autoMap = true;
        else if (a == "--middle-c")
            autoSettings.analysis.octaves = parseOctaveConvention(optionValue(args, i)), autoMapOnly.push_back(a);
        else if (a == "--ignore-file-root")
            autoSettings.analysis.ignoreFileRootKey = true, autoMapOnly.push_back(a);
        else if (a == "--dry-run")
            dryRun = true, autoMapOnly.push_back(a);
        else if (a.rfind("--", 0) == 0)
            throw UsageError("unknown option " + a);
        else if (out.empty())
            out = a;
        else
            files.push_back(a);
    }
    if (out.empty() || files.empty())
        throw UsageError("usage: vorla new OUT.vx2 [--name NAME] [--keys LO-HI] [--velocities LO-HI] "
                         "[--spread-keys] [--spread-velocities] [--force] "
                         "[--auto-map [--middle-c C3|C4] [--ignore-file-root] [--dry-run]] AUDIO...");
    if (!autoMap && !autoMapOnly.empty())
        throw UsageError(autoMapOnly.front() + " needs --auto-map");
    // A forgotten output name would make the first audio file the output.
    if (!juce::String::fromUTF8(out.c_str()).endsWithIgnoreCase(".vx2"))
        throw UsageError("the project to write must end in .vx2, not \"" + out + "\"");
    std::vector<InputFile> inputs;
    for (const std::string& file : files)
        inputs.emplace_back("one of the audio files", nativePathFromArgument(file));
    if (!dryRun)
        checkOutput(out, OutputKind::project, inputs, force);

    MInstrument instrument;
    CliDelegate delegate({}, true);
    instrument.setDelegate(&delegate);
    if (!name.empty())
        instrument.name = name;
    request = normalised(request);
    // A new instrument's one group takes the samples.
    MGroup& target = *instrument.groups.front();

    const int count = static_cast<int>(files.size());
    int failed = 0;
    if (autoMap)
    {
        autoSettings.request = request;
        failed = addAutoMapped(instrument, target, files, autoSettings, dryRun);
        if (dryRun)
            return failed == 0 ? 0 : 1;
    }
    for (int i = 0; i < count && !autoMap; ++i)
    {
        const SampleMappingSlot slot = mappingSlot(request, i, count);
        auto sample = std::make_unique<MSample>(&instrument, storedPathFromArgument(files[static_cast<size_t>(i)]));
        if (!sample->loaded)
        {
            std::cerr << "error: unable to load sample " << files[static_cast<size_t>(i)] << ": "
                      << whySampleUnusable(nativePathFromArgument(files[static_cast<size_t>(i)])) << std::endl;
            ++failed;
            continue;
        }
        addMappedSample(instrument, &target, std::move(sample), slot);
    }
    if (failed == count)
        throw CommandError("none of the audio files could be loaded");

    std::string reason;
    const bool written = writeVXN(instrument, storedPathFromArgument(out), false, &reason);
    delegate.finishProgress();
    if (!written)
        throw CommandError("cannot write project " + out + ": " + reason);
    return failed == 0 ? 0 : 1;
}
