/*
 * Converts a project into an instrument file, and refuses unless every sample has loaded.
 * runExport sorts the arguments, reads the project with its missing samples kept, names each
 * unusable one, checks the output path and only then writes. The delegate's progress line is ended
 * after the read and after the write, so that errors start on a fresh line.
 */
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/FileChecks.h"
#include "engine/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/VXNReader.h"
#include "model/VXNWriter.h"

#include <iostream>

int runExport(const std::vector<std::string>& args)
{
    std::vector<std::string> paths;
    bool force = false;
    for (const std::string& a : args)
    {
        if (a == "--force")
            force = true;
        else if (a.rfind("--", 0) == 0)
            throw UsageError("unknown option " + a);
        else
            paths.push_back(a);
    }
    if (paths.size() != 2)
        throw UsageError("usage: vorla export IN.vx2 OUT.vxn [--force]");
    requireInputFile(paths[0], "project");

    MInstrument instrument;
    CliDelegate delegate({}, true);
    instrument.setDelegate(&delegate);
    // Samples that did not load stay in their groups, so every one of them
    // can be named below.
    VXNReadOptions options;
    options.keepMissingSamples = true;
    const std::string projectPath = storedPathFromArgument(paths[0]);
    const bool read = readVXN(instrument, projectPath, VXNAccept::projectsOnly, options);
    delegate.finishProgress();
    if (!read)
        throw CommandError("cannot read project " + paths[0]);
    // An instrument file without some of its audio would be a broken
    // instrument: refuse rather than export it.
    int unusable = 0;
    for (const auto& group : instrument.groups)
        for (const auto& sample : group->samples)
        {
            if (sample->loaded)
                continue;
            // A relative stored path is resolved against the project's own location. An empty
            // result means there is no native form, so the stored path is shown instead.
            const std::string native = toNativePath(makeAbsolutePath(sample->storedPath, projectPath));
            std::cerr << "error: cannot use sample " << (native.empty() ? sample->storedPath : native) << ": "
                      << (native.empty() ? "the path cannot be used on this system" : whySampleUnusable(native))
                      << std::endl;
            ++unusable;
        }
    // Thrown after the loop, so one run lists all the unusable samples.
    if (unusable > 0)
        throw CommandError(std::to_string(unusable) + " sample(s) cannot be read; nothing was exported");

    // The project and its samples count as inputs, so the output path cannot name one of them.
    // This must come before writeVXN, which would already have replaced the file.
    std::vector<InputFile> inputs = sampleInputs(instrument);
    inputs.emplace_back("the project", nativePathFromArgument(paths[0]));
    checkOutput(paths[1], OutputKind::instrument, inputs, force);
    std::string reason;
    const bool written = writeVXN(instrument, storedPathFromArgument(paths[1]), true, &reason);
    delegate.finishProgress();
    if (!written)
        throw CommandError("cannot write instrument file " + paths[1] + ": " + reason);
    return 0;
}
