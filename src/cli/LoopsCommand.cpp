// vorla loops: how cleanly every looped sample of a file joins at its seam.
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/ReportedFile.h"
#include "model/LoopSeam.h"
#include "model/MInstrument.h"
#include "model/ParameterBlocks.h"
#include "model/SampleAudioRead.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
// One row of the result. The indexes are zero-based positions in the file, and zone is borrowed
// from the instrument, which must outlive the row and keep its samples.
struct MeasuredLoop
{
    int group = 0;
    int sample = 0;
    const MSample* zone = nullptr;
    SeamMeasure seam;
};

// Accepts a number only when it fills the whole argument: "-40" passes, while "3dB" stops after
// one character of three and is refused. Text such as "inf" parses completely, so the finite test
// has to turn it away. Negative limits are allowed.
double parseDecibels(const std::string& text)
{
    size_t used = 0;
    double value = 0.0;
    try
    {
        value = std::stod(text, &used);
    }
    catch (const std::exception&)
    {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(value))
        throw UsageError("--max takes a number of dB, not \"" + text + "\"");
    return value;
}

juce::var loopJson(const MeasuredLoop& m)
{
    // Figures rounded to what a reader compares; JSON has no infinity.
    const auto rounded = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    // Keeps three decimals of each figure, so -23.45678 becomes -23.457. Only the printed copy is
    // rounded; sorting and the limit work on the full values.
    juce::DynamicObject::Ptr o = new juce::DynamicObject();
    o->setProperty("group", m.group);
    o->setProperty("sample", m.sample);
    o->setProperty("storedPath", fileText(m.zone->storedPath));
    o->setProperty("loopStart", static_cast<juce::int64>(m.zone->params.loopStart));
    o->setProperty("loopEnd", static_cast<juce::int64>(m.zone->params.loopEnd));
    o->setProperty("seamDb", rounded(m.seam.score()));
    o->setProperty("valueJump", rounded(m.seam.valueJump));
    o->setProperty("slopeJump", rounded(m.seam.slopeJump));
    return juce::var(o.get());
}
} // namespace

int runLoops(const std::vector<std::string>& args)
{
    std::string file;
    double maxDb = 0.0;
    // Kept apart from maxDb because 0 is itself a valid limit.
    bool limited = false;
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--max")
        {
            maxDb = parseDecibels(optionValue(args, i));
            limited = true;
        }
        else if (args[i].rfind("--", 0) == 0)
            throw UsageError("unknown option " + args[i]);
        else if (file.empty())
            file = args[i];
        else
            throw UsageError("usage: vorla loops FILE [--max DB]");
    }
    if (file.empty())
        throw UsageError("usage: vorla loops FILE [--max DB]");

    MInstrument instrument;
    CliDelegate delegate;
    readForReport(instrument, delegate, file);

    std::vector<MeasuredLoop> measured;
    for (size_t g = 0; g < instrument.groups.size(); ++g)
    {
        const auto& samples = instrument.groups[g]->samples;
        for (size_t s = 0; s < samples.size(); ++s)
        {
            MSample& zone = *samples[s];
            // Samples in any other loop mode are passed over without a warning and do not appear
            // in the output.
            if (zone.params.loopMode != kLoopUntilEnd)
                continue;
            SampleAudio read;
            std::string error;
            const LoopPoints loop { static_cast<int64_t>(zone.params.loopStart),
                                    static_cast<int64_t>(zone.params.loopEnd) };
            // The loop is tested only after a successful read, as there is no audio to test
            // otherwise. A failed read must leave its reason in error, since that text alone
            // decides whether the sample is skipped below.
            if (readSampleAudio(loadedAudioPath(zone), read, error) && !isMeasurableLoop(read.audio, loop))
                error = "the loop is shorter than two frames";
            if (!error.empty())
            {
                // A loop that cannot be measured is reported on stderr and left out of the JSON.
                // It does not affect the exit status.
                std::cerr << "warning: loop not measured: " << zone.storedPath << ": " << error << std::endl;
                continue;
            }
            measured.push_back({ static_cast<int>(g), static_cast<int>(s), &zone, measureSeam(read.audio, loop) });
        }
    }
    // Highest score first. Loops with equal scores stay in group and sample order, so the same
    // file gives the same listing each time.
    std::stable_sort(measured.begin(), measured.end(),
                     [](const MeasuredLoop& a, const MeasuredLoop& b) { return a.seam.score() > b.seam.score(); });

    juce::Array<juce::var> loops;
    bool over = false;
    for (const MeasuredLoop& m : measured)
    {
        loops.add(loopJson(m));
        // The comparison is strict and uses the unrounded score. With --max -40, a score of
        // exactly -40 passes, but -39.9996 counts as over even though it is printed as -40.
        over = over || (limited && m.seam.score() > maxDb);
    }
    std::cout << juce::JSON::toString(juce::var(loops), false).toStdString() << std::endl;
    // Status 1 means that at least one measured loop is over the limit; without --max the result
    // here is 0.
    return over ? 1 : 0;
}
