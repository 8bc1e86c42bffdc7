// Turns the side-by-side benchmark's manifest.json into a project: one group,
// one sample per manifest entry with its key range and root key, release
// 50 ms (the peer's release), and a voice pool large enough for every note.
//
// usage: ManifestToProject MANIFEST OUT.vx2 --voices N [--memory] [--quality 0|1|2]
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/VXNWriter.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 5 || std::string(argv[3]) != "--voices")
    {
        std::cerr << "usage: ManifestToProject MANIFEST OUT.vx2 --voices N [--memory] [--quality 0|1|2]\n";
        return 2;
    }
    const juce::File manifestFile = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]);
    const int voices = std::atoi(argv[4]);
    bool memory = false;
    int quality = 2;
    for (int i = 5; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--memory")
            memory = true;
        else if (a == "--quality" && i + 1 < argc)
            quality = std::atoi(argv[++i]);
    }

    const juce::var manifest = juce::JSON::parse(manifestFile);
    if (!manifest.isObject() || !manifest["samples"].isArray())
    {
        std::cerr << "error: " << argv[1] << " is not a benchmark manifest\n";
        return 1;
    }

    MInstrument instrument;
    InstrumentParams& p = instrument.params;
    p.maxVoices = p.activeMaxVoices = voices;
    p.diskStreaming = p.activeDiskStreaming = memory ? 0 : 1;
    p.resampleQuality = quality;
    instrument.createVoices();

    MGroup* group = instrument.groups.front().get();
    for (const juce::var& entry : *manifest["samples"].getArray())
    {
        const juce::File wav = manifestFile.getParentDirectory().getChildFile(entry["file"].toString());
        auto sample = std::make_unique<MSample>(&instrument, fromNativePath(wav.getFullPathName().toStdString()));
        if (!sample->loaded)
        {
            std::cerr << "error: cannot load " << wav.getFullPathName() << "\n";
            return 1;
        }
        SampleParams& s = sample->params;
        s.rootKey = static_cast<int>(entry["root"]);
        s.keyLow = static_cast<int>(entry["lokey"]);
        s.keyHigh = static_cast<int>(entry["hikey"]);
        s.velocityLow = 0;
        s.velocityHigh = 127;
        s.releaseTime = 50.0f;
        instrument.addSample(group, std::move(sample));
    }
    if (!writeVXN(instrument, fromNativePath(out.getFullPathName().toStdString()), false))
    {
        std::cerr << "error: cannot write " << out.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
