// vorla: the instrument model, files and engine without the editor.
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "model/TemporaryCleanup.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <iostream>
#include <map>

namespace
{
const char* const kUsage =
    "usage: vorla COMMAND ...\n"
    "  info FILE                              describe a project or instrument file as JSON\n"
    "  new OUT.vx2 [--name NAME] [--keys LO-HI] [--velocities LO-HI]\n"
    "      [--spread-keys] [--spread-velocities] [--force] AUDIO...   make a project from audio files\n"
    "      [--auto-map [--middle-c C3|C4] [--ignore-file-root] [--dry-run]]\n"
    "                                         place them by name and pitch (--dry-run: print as JSON)\n"
    "  import-exs IN.exs OUT.vx2 [--samples-dir DIR] [--force]        convert an EXS24 instrument\n"
    "  import-sfz IN.sfz OUT.vx2 [--samples-dir DIR] [--force]        convert an SFZ instrument\n"
    "  import-dspreset IN.dspreset OUT.vx2 [--samples-dir DIR] [--force]\n"
    "                                         convert a DecentSampler preset\n"
    "      (the imports list what they left out or approximated, by file and line)\n"
    "  export IN.vx2 OUT.vxn [--force]        write an instrument file with the audio embedded\n"
    "  export IN.vx2 OUT --player lv2|vst3|lv2+vst3 [--name NAME] [--vendor VENDOR] [--force]\n"
    "                                         the same beside copies of the Linux player plug-in\n"
    "  export-sfz IN.vx2 OUT_FOLDER [--reference]       write an SFZ file with its samples\n"
    "  export-dspreset IN.vx2 OUT_FOLDER [--reference]  write a DecentSampler preset with its samples\n"
    "      (copied beside it, or referred to where they are with --reference; the\n"
    "      fidelity report beside it lists what the format could only approximate)\n"
    "  render IN.vx2|IN.vxn IN.mid OUT.wav [--rate HZ] [--channels N] [--tail SECONDS]\n"
    "      [--seed N] [--memory] [--voices N] [--bits 16|24|32] [--max-length SECONDS] [--force]\n"
    "                                         render a MIDI file offline to a WAV (32-bit float)\n"
    "  check FILE                             list overlapping zones and mapping holes as JSON\n"
    "                                         (exit status 1 when something was found)\n"
    "  set FILE.vx2 NAME=VALUE ...            change parameters by the names info shows\n"
    "      (instrument.volume=-6, group[1].attackFactor=2, sample[0][3].loopMode=\"One Shot\")\n"
    "  loops FILE [--max DB]                  the seam of every looped sample as JSON, worst first\n"
    "                                         (exit status 1 when a seam is above --max dB)\n"
    "  params [--markdown]                    describe every parameter (JSON, or tables)\n"
    "Outputs never replace the command's inputs. An existing output of another kind\n"
    "is replaced only with --force. Renders longer than --max-length (default 3600\n"
    "seconds) are refused.\n";
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
    {
        std::cerr << "error: no command given\n" << kUsage;
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        std::cout << kUsage;
        return 0;
    }

    const std::map<std::string, int (*)(const std::vector<std::string>&)> commands {
        { "info", runInfo }, { "new", runNew }, { "import-exs", runImportExs },
        { "import-sfz", runImportSfz }, { "import-dspreset", runImportDecent }, { "export", runExport },
        { "export-sfz", runExportSfz }, { "export-dspreset", runExportDecent },
        { "render", runRender }, { "check", runCheck }, { "set", runSet }, { "loops", runLoops }, { "params", runParams }
    };
    // A command stopped by a signal leaves no temporary file behind.
    removeTemporariesOnSignals();
    const auto command = commands.find(args[0]);
    if (command == commands.end())
    {
        std::cerr << "error: unknown command \"" << args[0] << "\"\n" << kUsage;
        return 2;
    }
    try
    {
        return command->second(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    catch (const UsageError& e)
    {
        std::cerr << "error: " << e.what() << std::endl;
        return 2;
    }
    catch (const std::exception& e)
    {
        std::cerr << "error: " << e.what() << std::endl;
        return 1;
    }
}
