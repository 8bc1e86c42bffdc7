#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "model/ExsImport.h"
#include "model/MInstrument.h"
#include "model/VXNWriter.h"

#include <iostream>

int runImportExs(const std::vector<std::string>& args)
{
    std::string samplesDir;
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--samples-dir")
            samplesDir = nativePathFromArgument(optionValue(args, i));
        else if (args[i].rfind("--", 0) == 0)
            throw UsageError("unknown option " + args[i]);
        else
            paths.push_back(args[i]);
    }
    if (paths.size() != 2)
        throw UsageError("usage: vorla import-exs IN.exs OUT.vx2 [--samples-dir DIR]");

    MInstrument instrument;
    CliDelegate delegate(samplesDir, true);
    instrument.setDelegate(&delegate);
    std::string error;
    const bool imported = importExs(instrument, nativePathFromArgument(paths[0]), error);
    delegate.finishProgress();
    if (!imported)
        throw CommandError("unable to load this EXS24 sampler file: " + error);
    for (const std::string& missing : delegate.missingSamples())
        std::cerr << "warning: sample not found, left out: " << missing << std::endl;

    if (!writeVXN(instrument, storedPathFromArgument(paths[1]), false))
        throw CommandError("cannot write project " + paths[1]);
    delegate.finishProgress();
    return 0;
}
