#include "model/ExsImport.h"

#include "files/SamplePaths.h"
#include "model/ExsFile.h"
#include "model/ImportedSampleLoad.h"
#include "model/MInstrument.h"

#include <juce_core/juce_core.h>

#include <cstring>

namespace
{
// The author's folders are absolute paths of another machine, often Mac
// paths: stored form with backslashes ("/Users/a" reads as "\Users\a").
std::string storedSamplePath(const std::string& folder, const std::string& name)
{
    return fromNativePath(folder) + "\\" + name;
}

bool existsAsStored(const std::string& stored)
{
    const std::string native = toNativePath(stored);
    return !native.empty() && juce::File(juce::String::fromUTF8(native.c_str())).existsAsFile();
}

// Where an instrument's samples usually lie when its author's folders are
// not on this machine: beside the .exs file, or in a "Samples" or "samples"
// folder next to it. The folder that holds most of them (at least one), the
// first on a tie, or empty.
std::string sampleFolderBeside(const ExsFile& exs, const std::string& exsNativePath)
{
    const auto exsFolder = juce::File(juce::String::fromUTF8(exsNativePath.c_str())).getParentDirectory();
    std::string best;
    size_t bestCount = 0;
    for (const auto& candidate : { exsFolder, exsFolder.getChildFile("Samples"), exsFolder.getChildFile("samples") })
    {
        if (!candidate.isDirectory())
            continue;
        size_t count = 0;
        for (const auto& ref : exs.samples)
            count += candidate.getChildFile(juce::String::fromUTF8(ref.name.c_str())).existsAsFile() ? 1 : 0;
        if (count > bestCount)
        {
            bestCount = count;
            best = candidate.getFullPathName().toStdString();
        }
    }
    return best;
}

// The folder of the instrument's samples when their stored folders are
// foreign (a colon in a Mac path) or simply not on this machine: where they
// usually lie, else the one the user names when asked.
std::string findSampleFolder(MInstrument& instrument, const ExsFile& exs, const std::string& exsNativePath)
{
    bool missing = exs.hasForeignFolders();
    for (size_t i = 0; !missing && i < exs.samples.size(); ++i)
        missing = !existsAsStored(storedSamplePath(exs.samples[i].folder, exs.samples[i].name));
    if (!missing)
        return {};
    if (auto beside = sampleFolderBeside(exs, exsNativePath); !beside.empty())
        return beside;
    if (instrument.delegate == nullptr)
        return {};
    char answer[512] = {};
    instrument.delegate->locateSample("", answer);
    answer[511] = 0;
    return answer;
}

std::unique_ptr<MSample> loadZoneSample(MInstrument& instrument, const ExsSampleRef& ref,
                                        const std::string& replacementFolder, const std::string& firstPath)
{
    // The chosen folder may not hold every sample; the stored folder may.
    if (!replacementFolder.empty())
    {
        auto sample = std::make_unique<MSample>(&instrument, firstPath);
        if (sample->loaded)
            return sample;
        sample = std::make_unique<MSample>(&instrument, storedSamplePath(ref.folder, ref.name));
        if (sample->loaded)
            return sample;
    }
    return loadSampleOrAsk(instrument, firstPath);
}
// Zone positions are taken as stored, but an end of 0 (or past the file)
// means the whole file, and nothing may point outside the audio.
void keepPositionsInside(MSample& sample)
{
    const uint64_t frames = sample.frameCount();
    SampleParams& p = sample.params;
    if (frames == 0)
        return;
    if (p.sampleEnd == 0 || p.sampleEnd >= frames)
        p.sampleEnd = frames - 1;
    if (p.loopEnd == 0 || p.loopEnd > p.sampleEnd)
        p.loopEnd = p.sampleEnd;
    sample.clampRegion();
}
} // namespace

bool importExs(MInstrument& instrument, const std::string& nativePath, std::string& error)
{
    ExsFile exs;
    if (!readExsFile(nativePath, exs, error))
        return false;

    MInstrument::StructureEdit edit(instrument);
    instrument.resetControllers();
    const size_t groupsBefore = instrument.groups.size();
    const std::string replacementFolder = findSampleFolder(instrument, exs, nativePath);

    for (const ExsGroup& g : exs.groups)
    {
        if (g.empty)
            continue;
        MGroup* group = instrument.addGroup(g.name);
        g.applyTo(group->params);
    }
    if (!instrument.groups.empty())
        instrument.activateGroup(instrument.groups.front().get());

    const size_t zoneCount = exs.zones.size();
    for (size_t z = 0; z < zoneCount; ++z)
    {
        const ExsZone& zone = exs.zones[z];
        if (zone.empty || zone.sampleIndex >= exs.samples.size())
            continue;
        const ExsSampleRef& ref = exs.samples[zone.sampleIndex];
        const std::string path = replacementFolder.empty() ? storedSamplePath(ref.folder, ref.name)
                                                           : storedSamplePath(replacementFolder, ref.name);
        if (instrument.delegate != nullptr
            && !instrument.delegate->loadProgress(static_cast<float>(z) / static_cast<float>(zoneCount), "",
                                                  path.c_str()))
            break;

        std::unique_ptr<MSample> sample = loadZoneSample(instrument, ref, replacementFolder, path);
        if (sample == nullptr)
            continue;
        zone.applyMapping(sample->params);
        const size_t target = groupsBefore + static_cast<size_t>(std::max<int32_t>(0, zone.groupIndex));
        MGroup* group = (zone.groupIndex >= 0 && target < instrument.groups.size()) ? instrument.groups[target].get()
                                                                                     : instrument.groups.front().get();
        MSample* raw = sample.get();
        instrument.addSample(group, std::move(sample));
        zone.applyRemaining(raw->params);
        keepPositionsInside(*raw);
        instrument.updateCoefficients(*raw);
    }

    instrument.updateInstrument();
    return true;
}
