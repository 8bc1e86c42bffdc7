#include "cli/ImportCommand.h"

#include "cli/CliSupport.h"
#include "cli/FileChecks.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/VXNWriter.h"

#include <iostream>

int runImportCommand(const std::vector<std::string>& args, const ImportCommandText& text, const ImportFunction& import)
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
    // Whatever starts with "--" was taken as an option above, so what remains must be exactly IN
    // and OUT, in that order.
    if (paths.size() != 2)
        throw UsageError(text.usage);
    requireInputFile(paths[0], text.inputKind);

    MInstrument instrument;
    CliDelegate delegate(samplesDir, true);
    instrument.setDelegate(&delegate);
    std::string error;
    ImportReport report;
    const bool imported = import(instrument, nativePathFromArgument(paths[0]), report, error);
    delegate.finishProgress();
    if (!imported)
        throw CommandError(std::string(text.failure) + ": " + error);
    for (const std::string& missing : delegate.missingSamples())
        std::cerr << "warning: sample left out: " << missing << ": " << whySampleUnusable(toNativePath(missing))
                  << std::endl;
    for (const ImportReport::Note& note : report.notes())
        std::cerr << "note: " << importPlace(note.file, note.line) << ": " << note.text << "\n";

    // The samples are known only once the import has run, so the output check waits until here. IN
    // joins the list too, otherwise OUT could replace the file just imported.
    std::vector<InputFile> inputs = sampleInputs(instrument);
    inputs.emplace_back(std::string("the ") + text.inputKind, nativePathFromArgument(paths[0]));
    checkOutput(paths[1], OutputKind::project, inputs, force);
    std::string reason;
    if (!writeVXN(instrument, storedPathFromArgument(paths[1]), false, &reason))
        throw CommandError("cannot write project " + paths[1] + ": " + reason);
    delegate.finishProgress();
    return 0;
}
