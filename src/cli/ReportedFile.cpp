#include "cli/ReportedFile.h"

#include "cli/CliSupport.h"
#include "cli/FileChecks.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"

std::string readForReport(MInstrument& instrument, CliDelegate& delegate, const std::string& argument,
                          VXNFileHeader* header, VXNAccept accept)
{
    requireInputFile(argument, "file");
    const std::string path = storedPathFromArgument(argument);
    instrument.setDelegate(&delegate);
    VXNReadOptions options;
    options.keepMissingSamples = true;
    if (!readVXN(instrument, path, accept, options, header))
        throw CommandError("cannot read " + argument + ": not a readable "
                           + (accept == VXNAccept::projectsOnly ? "project" : "project or instrument file"));
    return path;
}

juce::String fileText(const std::string& text)
{
    if (isValidUtf8(text))
        return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
    // Each byte from 0x80 up becomes one '?', so "Caf" followed by a lone 0xE9 shows as "Caf?".
    // Well-formed multi-byte characters elsewhere in the same text are replaced too, one '?' per
    // byte.
    std::string cleaned = text;
    for (char& c : cleaned)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    return juce::String(cleaned);
}
