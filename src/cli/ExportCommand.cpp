#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/FileChecks.h"
#include "files/SamplePaths.h"
#include "export/PlayerPlacement.h"
#include "export/PlayerTypes.h"
#include "model/PlayerIdentity.h"
#include "model/MInstrument.h"
#include "model/VXNReader.h"
#include "model/VXNWriter.h"

#include <iostream>

namespace
{
constexpr const char* usage =
    "usage: vorla export IN.vx2 OUT.vxn [--force]\n"
    "       vorla export IN.vx2 OUT --player lv2|vst3|lv2+vst3 [--name NAME] [--vendor VENDOR] [--force]";

// The player types --player names, for Linux.
int playerTypeNamed(const std::string& text)
{
    if (text == "lv2")
        return PlayerTypes::linuxLv2;
    if (text == "vst3")
        return PlayerTypes::linuxVst3;
    if (text == "lv2+vst3" || text == "vst3+lv2")
        return PlayerTypes::linuxLv2AndVst3;
    throw UsageError("unknown player type " + text + " (lv2, vst3 or lv2+vst3)");
}

// Places the player copies named after OUT, the plug-in players that lie
// beside this tool; returns the instrument file to write beside them.
std::string placePlayers(PlayerPlacement& placement, const std::vector<InputFile>& inputs, bool force)
{
    for (const auto& copy : placement.playerCopies())
        if (copy.exists() && !force)
            throw CommandError(copy.getFullPathName().toStdString() + " exists; use --force to replace it");
    const auto instrumentFile = PlayerBundle::instrumentFileFor(placement.playerCopy());
    instrumentFile.getParentDirectory().createDirectory(); // the folder the check asks to take the file
    checkOutput(instrumentFile.getFullPathName().toStdString(), OutputKind::instrument, inputs, force);
    const auto placed = placement.place();
    if (placed.isEmpty())
        throw CommandError("cannot place the player beside " + placement.chosen.getFullPathName().toStdString() +
                           " (is the built player in " + placement.playerFolder.getFullPathName().toStdString() +
                           "?)");
    return fromNativePath(placed.toStdString());
}
} // namespace

int runExport(const std::vector<std::string>& args)
{
    std::vector<std::string> paths;
    bool force = false;
    PlayerPlacement placement;
    placement.withPlayer = false;
    juce::String name, vendor;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        const bool valued = a == "--player" || a == "--name" || a == "--vendor";
        if (valued && i + 1 >= args.size())
            throw UsageError(a + " needs a value");
        if (a == "--force")
            force = true;
        else if (a == "--player")
        {
            placement.withPlayer = true;
            placement.type = playerTypeNamed(args[++i]);
        }
        else if (a == "--name")
            name = juce::String::fromUTF8(args[++i].c_str());
        else if (a == "--vendor")
            vendor = juce::String::fromUTF8(args[++i].c_str());
        else if (a.rfind("--", 0) == 0)
            throw UsageError("unknown option " + a);
        else
            paths.push_back(a);
    }
    if (paths.size() != 2)
        throw UsageError(usage);
    if (!placement.withPlayer && (name.isNotEmpty() || vendor.isNotEmpty()))
        throw UsageError("--name and --vendor name the player: give --player too");
    requireInputFile(paths[0], "project");

    MInstrument instrument;
    CliDelegate delegate({}, true);
    instrument.setDelegate(&delegate);
    // Samples that did not load stay in their groups, so every one of them
    // can be named below.
    VXNReadOptions options;
    options.keepMissingSamples = true;
    const std::string projectPath = storedPathFromArgument(paths[0]);
    const bool read = readVXN(instrument, projectPath, VXNAccept::projectsOnly, options);
    delegate.finishProgress();
    if (!read)
        throw CommandError("cannot read project " + paths[0]);
    // An instrument file without some of its audio would be a broken
    // instrument: refuse rather than export it.
    int unusable = 0;
    for (const auto& group : instrument.groups)
        for (const auto& sample : group->samples)
        {
            if (sample->loaded)
                continue;
            const std::string native = toNativePath(makeAbsolutePath(sample->storedPath, projectPath));
            std::cerr << "error: cannot use sample " << (native.empty() ? sample->storedPath : native) << ": "
                      << (native.empty() ? "the path cannot be used on this system" : whySampleUnusable(native))
                      << std::endl;
            ++unusable;
        }
    if (unusable > 0)
        throw CommandError(std::to_string(unusable) + " sample(s) cannot be read; nothing was exported");

    std::vector<InputFile> inputs = sampleInputs(instrument);
    inputs.emplace_back("the project", nativePathFromArgument(paths[0]));
    std::string outputPath = storedPathFromArgument(paths[1]);
    if (placement.withPlayer)
    {
        placement.chosen = juce::File::getCurrentWorkingDirectory().getChildFile(
            juce::String::fromUTF8(nativePathFromArgument(paths[1]).c_str()));
        placement.name = name.isNotEmpty() ? name : juce::String::fromUTF8(instrument.name.c_str()).trim();
        if (placement.name.isEmpty())
            placement.name = placement.chosen.getFileNameWithoutExtension();
        placement.vendor = vendor.isNotEmpty() ? vendor : juce::String::fromUTF8(instrument.vendor.c_str()).trim();
        if (placement.vendor.isEmpty())
            placement.vendor = PlayerBundle::defaultVendor;
        placement.playerFolder = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
        placement.instrument = &instrument;
        outputPath = placePlayers(placement, inputs, force);
    }
    else
        checkOutput(paths[1], OutputKind::instrument, inputs, force);
    std::string reason;
    const bool written = writeVXN(instrument, outputPath, true, &reason);
    delegate.finishProgress();
    if (!written)
        throw CommandError("cannot write instrument file " + paths[1] + ": " + reason);
    return 0;
}
