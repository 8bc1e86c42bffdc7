// vorla export-sfz / export-dspreset: the project in another sampler's format.
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/FileChecks.h"
#include "engine/SamplePaths.h"
#include "model/InstrumentExport.h"
#include "model/MInstrument.h"
#include "model/VXNReader.h"

#include <iostream>

namespace
{
int runExportFormat(const std::vector<std::string>& args, ExportFormat format, const char* usage)
{
    std::vector<std::string> paths;
    ExportOptions options;
    options.format = format;
    for (const std::string& a : args)
    {
        if (a == "--reference")
            options.referToSamples = true;
        else if (a.rfind("--", 0) == 0)
            throw UsageError("unknown option " + a);
        else
            paths.push_back(a);
    }
    if (paths.size() != 2)
        throw UsageError(usage);
    requireInputFile(paths[0], "project");

    MInstrument instrument;
    CliDelegate delegate({}, true);
    instrument.setDelegate(&delegate);
    // Missing samples stay, so that the export can name them and refuse.
    VXNReadOptions readOptions;
    readOptions.keepMissingSamples = true;
    const bool read = readVXN(instrument, storedPathFromArgument(paths[0]), VXNAccept::projectsOnly, readOptions);
    delegate.finishProgress();
    if (!read)
        throw CommandError("cannot read project " + paths[0]);

    ExportResult result;
    std::string error;
    const bool exported =
        exportInstrumentAs(instrument, nativePathFromArgument(paths[1]), options, nativePathFromArgument(paths[0]), result, error);
    delegate.finishProgress();
    if (!exported)
        throw CommandError("nothing was exported: " + error);
    for (const ExportFidelity::Note& note : result.fidelity.notes())
        std::cerr << "note: " << note.place << ": " << note.text << "\n";
    std::cout << result.filePath << "\n";
    return 0;
}
} // namespace

int runExportSfz(const std::vector<std::string>& args)
{
    return runExportFormat(args, ExportFormat::sfz, "usage: vorla export-sfz IN.vx2 OUT_FOLDER [--reference]");
}

int runExportDecent(const std::vector<std::string>& args)
{
    return runExportFormat(args, ExportFormat::decentSampler,
                           "usage: vorla export-dspreset IN.vx2 OUT_FOLDER [--reference]");
}
