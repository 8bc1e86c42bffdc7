// vorla export-sfz / export-dspreset: the project in another sampler's format.
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/ReportedFile.h"
#include "model/InstrumentExport.h"
#include "model/MInstrument.h"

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

    MInstrument instrument;
    CliDelegate delegate({}, true);
    // Missing samples stay, so that the export can name them and refuse.
    readForReport(instrument, delegate, paths[0], nullptr, VXNAccept::projectsOnly);
    delegate.finishProgress();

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
