#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "model/MInstrument.h"
#include "model/VXNReader.h"
#include "model/VXNWriter.h"

#include <iostream>

int runExport(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        throw UsageError("usage: vorla export IN.vx2 OUT.vxn");
    MInstrument instrument;
    CliDelegate delegate({}, true);
    instrument.setDelegate(&delegate);
    const bool read = readVXN(instrument, storedPathFromArgument(args[0]));
    delegate.finishProgress();
    if (!read)
        throw CommandError("cannot read project " + args[0]);
    // An instrument file without some of its audio would be a broken
    // instrument: refuse rather than export it.
    if (!delegate.missingSamples().empty())
    {
        for (const std::string& missing : delegate.missingSamples())
            std::cerr << "error: sample not found: " << missing << std::endl;
        throw CommandError("samples are missing; nothing was exported");
    }
    const bool written = writeVXN(instrument, storedPathFromArgument(args[1]), true);
    delegate.finishProgress();
    if (!written)
        throw CommandError("cannot write instrument file " + args[1]);
    return 0;
}
