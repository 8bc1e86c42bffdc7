#include "cli/AutoMapNew.h"

#include "cli/CliSupport.h"
#include "cli/ParamsJson.h"
#include "cli/FileChecks.h"
#include "model/MInstrument.h"
#include "model/NoteNames.h"

#include <juce_core/juce_core.h>

#include <iostream>
#include <mutex>

namespace
{
juce::var rowsJson(const std::vector<AutoMapRow>& rows, const std::vector<std::string>& unreadable)
{
    juce::Array<juce::var> list;
    for (const auto& row : rows)
    {
        juce::DynamicObject::Ptr o = new juce::DynamicObject();
        o->setProperty("file", juce::String::fromUTF8(row.fileName.c_str()));
        o->setProperty("rootKey", row.rootKey);
        o->setProperty("rootName", juce::String(NoteNames::name(row.rootKey)));
        o->setProperty("rootFrom", rootSourceName(row.source));
        // Three decimals are enough for a reader: 0.87654 becomes 877 / 1000 = 0.877.
        o->setProperty("confidence", std::round(row.confidence * 1000.0) / 1000.0);
        o->setProperty("fineTune", row.fineTune);
        o->setProperty("keys", rangeJson(row.keyLow, row.keyHigh));
        o->setProperty("velocities", rangeJson(row.velocityLow, row.velocityHigh));
        o->setProperty("group", row.group == AutoMapGroup::roundRobin ? juce::String(kRoundRobinGroupName)
                                                                       : juce::String("current"));
        o->setProperty("roundRobin", row.roundRobin);
        // The var takes its own reference to the object, so the row outlives the Ptr that goes out
        // of scope here.
        list.add(juce::var(o.get()));
    }
    juce::Array<juce::var> skipped;
    for (const auto& file : unreadable)
        skipped.add(juce::String::fromUTF8(file.c_str()));
    juce::DynamicObject::Ptr result = new juce::DynamicObject();
    result->setProperty("rows", list);
    result->setProperty("unreadable", skipped);
    return juce::var(result.get());
}
} // namespace

OctaveConvention parseOctaveConvention(const std::string& text)
{
    // Upper-casing first lets "c3" pass as well; the whole text must match, so "C5" or "C3 " ends
    // in the UsageError.
    const auto upper = juce::String(text).toUpperCase();
    if (upper == "C3")
        return OctaveConvention::middleC3;
    if (upper == "C4")
        return OctaveConvention::middleC4;
    throw UsageError("--middle-c takes C3 or C4 (the name of note 60), not \"" + text + "\"");
}

int addAutoMapped(MInstrument& instrument, MGroup& target, const std::vector<std::string>& files,
                  const AutoMapSettings& settings, bool dryRun)
{
    std::vector<std::string> stored;
    for (const auto& file : files)
        stored.push_back(storedPathFromArgument(file));
    std::mutex drawing;
    const bool showProgress = stderrIsTerminal();
    const auto analysis = analyseSampleFiles(stored, settings.analysis,
                                             [&](size_t done, size_t total)
                                             {
                                                 if (showProgress)
                                                 {
                                                     const std::lock_guard<std::mutex> lock(drawing);
                                                     drawProgressBar("analysing", double(done) / double(total));
                                                 }
                                                 return true;
                                             });
    if (showProgress)
        std::fputc('\n', stderr);

    int failed = 0;
    std::vector<std::string> unreadable;
    for (size_t i = 0; i < analysis.size(); ++i)
        if (!analysis[i].readable)
        {
            std::cerr << "error: unable to load sample " << files[i] << ": "
                      << whySampleUnusable(nativePathFromArgument(files[i])) << std::endl;
            unreadable.push_back(files[i]);
            ++failed;
        }
    const auto rows = autoMapRows(analysis, settings);
    if (dryRun)
    {
        std::cout << juce::JSON::toString(rowsJson(rows, unreadable), false).toStdString() << std::endl;
        return failed;
    }

    auto samples = loadAutoMappedSamples(instrument, rows);
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] == nullptr)
        {
            std::cerr << "error: unable to load sample " << rows[i].path << std::endl;
            ++failed;
        }
    if (auto edit = makeAutoMapEdit(target, rows, std::move(samples)))
    {
        MInstrument::StructureEdit lock(instrument);
        edit->apply(instrument);
    }
    return failed;
}
