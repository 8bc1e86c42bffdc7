#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/ReportedFile.h"
#include "cli/ParamsJson.h"
#include "files/MSoundFile.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"

#include <iostream>

namespace
{
juce::var sampleJson(const MSample& sample, const std::string& instrumentPath)
{
    juce::DynamicObject::Ptr o = new juce::DynamicObject();
    // A source that knows its path wins; otherwise the stored path is resolved against the
    // instrument's file, so a sample that did not load still shows where it was expected.
    const std::string resolved = sample.source != nullptr && !sample.source->path().empty()
                                     ? sample.source->path()
                                     : makeAbsolutePath(sample.storedPath, instrumentPath);
    o->setProperty("storedPath", fileText(sample.storedPath));
    const std::string native = toNativePath(resolved);
    // When no native form comes back, the resolved path is shown as it is rather than an empty
    // string.
    o->setProperty("path", fileText(native.empty() ? resolved : native));
    o->setProperty("loaded", sample.loaded);
    o->setProperty("frames", static_cast<juce::int64>(sample.frameCount()));
    // Without a source, channels and sampleRate are 0, which tells a reader that they are unknown.
    o->setProperty("channels", sample.source != nullptr ? sample.source->channels() : 0);
    o->setProperty("sampleRate", sample.source != nullptr ? sample.source->sampleRate() : 0);
    const juce::var params = toJson(sample.params);
    // The fields land beside the properties set above, and setProperty replaces a value of the
    // same name. A parameter field called "loaded", for example, would overwrite the one written
    // here.
    for (const auto& p : params.getDynamicObject()->getProperties())
        o->setProperty(p.name, p.value);
    return juce::var(o.get());
}

juce::var groupJson(const MGroup& group, const std::string& instrumentPath)
{
    juce::DynamicObject::Ptr o = new juce::DynamicObject();
    o->setProperty("name", fileText(group.name));
    const juce::var params = toJson(group.params);
    for (const auto& p : params.getDynamicObject()->getProperties())
        o->setProperty(p.name, p.value);
    juce::Array<juce::var> samples;
    for (const auto& s : group.samples)
        samples.add(sampleJson(*s, instrumentPath));
    o->setProperty("samples", samples);
    return juce::var(o.get());
}
} // namespace

int runInfo(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        throw UsageError("usage: vorla info FILE");
    MInstrument instrument;
    CliDelegate delegate; // answers nothing: missing samples stay unloaded
    VXNFileHeader header;
    const std::string path = readForReport(instrument, delegate, args[0], &header);

    juce::DynamicObject::Ptr o = new juce::DynamicObject();
    o->setProperty("format", header.instrumentFile ? "instrument" : "project");
    o->setProperty("version", static_cast<juce::int64>(header.version));
    o->setProperty("name", fileText(instrument.name));
    o->setProperty("vendor", fileText(instrument.vendor));
    o->setProperty("instrument", toJson(instrument.params));
    // Layout and background are given by their size alone, which keeps their contents out of the
    // output.
    o->setProperty("layoutLength", static_cast<juce::int64>(instrument.layoutText.size()));
    o->setProperty("backgroundLength", static_cast<juce::int64>(instrument.backgroundImage.size()));
    juce::Array<juce::var> groups;
    for (const auto& g : instrument.groups)
        groups.add(groupJson(*g, path));
    o->setProperty("groups", groups);

    std::cout << juce::JSON::toString(juce::var(o.get()), false).toStdString() << std::endl;
    return 0;
}
