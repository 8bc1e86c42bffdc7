/*
 * Hands importDecentPreset unchanged to runImportCommand, which does the work, together with the
 * words that its usage and failure messages need.
 */
#include "cli/Commands.h"
#include "cli/ImportCommand.h"
#include "model/DecentPresetImport.h"

int runImportDecent(const std::vector<std::string>& args)
{
    return runImportCommand(args,
                            { "usage: vorla import-dspreset IN.dspreset OUT.vx2 [--samples-dir DIR] [--force]",
                              "DecentSampler preset", "unable to import this DecentSampler preset" },
                            importDecentPreset);
}
