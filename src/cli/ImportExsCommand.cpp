#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/FileChecks.h"
#include "engine/SamplePaths.h"
#include "model/ExsImport.h"
#include "model/MInstrument.h"
#include "model/VXNWriter.h"

#include <iostream>

int runImportExs(const std::vector<std::string>& args)
{
    std::string samplesDir;
    std::vector<std::string> paths;
    bool force = false;
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--samples-dir")
            samplesDir = nativePathFromArgument(optionValue(args, i));
        else if (args[i] == "--force")
            force = true;
        else if (args[i].rfind("--", 0) == 0)
            throw UsageError("unknown option " + args[i]);
        else
            paths.push_back(args[i]);
    }
    if (paths.size() != 2)
        throw UsageError("usage: vorla import-exs IN.exs OUT.vx2 [--samples-dir DIR] [--force]");
    requireInputFile(paths[0], "EXS24 file");

    MInstrument instrument;
    CliDelegate delegate(samplesDir, true);
    instrument.setDelegate(&delegate);
    std::string error;
    const bool imported = importExs(instrument, nativePathFromArgument(paths[0]), error);
    delegate.finishProgress();
    if (!imported)
        throw CommandError("unable to load this EXS24 sampler file: " + error);
    for (const std::string& missing : delegate.missingSamples())
        std::cerr << "warning: sample left out: " << missing << ": " << whySampleUnusable(toNativePath(missing))
                  << std::endl;

    std::vector<InputFile> inputs = sampleInputs(instrument);
    inputs.emplace_back("the EXS24 file", nativePathFromArgument(paths[0]));
    checkOutput(paths[1], OutputKind::project, inputs, force);
    std::string reason;
    if (!writeVXN(instrument, storedPathFromArgument(paths[1]), false, &reason))
        throw CommandError("cannot write project " + paths[1] + ": " + reason);
    delegate.finishProgress();
    return 0;
}
