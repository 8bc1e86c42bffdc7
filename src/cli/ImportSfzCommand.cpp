/*
 * Gives importSfz directly to runImportCommand, along with the usage line and wording for messages
 * about SFZ input.
 */
#include "cli/Commands.h"
#include "cli/ImportCommand.h"
#include "model/SfzImport.h"

int runImportSfz(const std::vector<std::string>& args)
{
    return runImportCommand(args,
                            { "usage: vorla import-sfz IN.sfz OUT.vx2 [--samples-dir DIR] [--force]", "SFZ file",
                              "unable to import this SFZ file" },
                            importSfz);
}
