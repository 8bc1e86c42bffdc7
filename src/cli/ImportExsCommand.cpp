/*
 * Runs the shared import through a lambda, because importExs takes no report; the report is
 * dropped there, so this import adds no notes to it.
 */
#include "cli/Commands.h"
#include "cli/ImportCommand.h"
#include "model/ExsImport.h"

int runImportExs(const std::vector<std::string>& args)
{
    return runImportCommand(args,
                            { "usage: vorla import-exs IN.exs OUT.vx2 [--samples-dir DIR] [--force]", "EXS24 file",
                              "unable to load this EXS24 sampler file" },
                            [](MInstrument& instrument, const std::string& path, ImportReport&, std::string& error)
                            { return importExs(instrument, path, error); });
}
