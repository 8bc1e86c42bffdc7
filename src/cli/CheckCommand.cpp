#include "cli/CliSupport.h"
#include "cli/ParamsJson.h"
#include "cli/Commands.h"
#include "cli/ReportedFile.h"
#include "model/MInstrument.h"
#include "model/MappingCheck.h"

#include <iostream>

namespace
{
// The sample indexes are positions in group.samples, so group must be the one the finding was made
// in. The "samples" property is left out when the finding names none.
juce::var findingJson(const MappingFinding& finding, const MGroup& group)
{
    juce::DynamicObject::Ptr o = new juce::DynamicObject();
    o->setProperty("keys", rangeJson(finding.area.keyLow, finding.area.keyHigh));
    o->setProperty("velocities", rangeJson(finding.area.velocityLow, finding.area.velocityHigh));
    if (!finding.samples.empty())
    {
        juce::Array<juce::var> samples;
        for (const int index : finding.samples)
        {
            juce::DynamicObject::Ptr s = new juce::DynamicObject();
            s->setProperty("index", index);
            s->setProperty("storedPath", fileText(group.samples[static_cast<size_t>(index)]->storedPath));
            samples.add(juce::var(s.get()));
        }
        o->setProperty("samples", samples);
    }
    return juce::var(o.get());
}

juce::var groupJson(const GroupMappingCheck& check, const MGroup& group)
{
    juce::DynamicObject::Ptr o = new juce::DynamicObject();
    o->setProperty("index", check.group);
    o->setProperty("name", fileText(group.name));
    o->setProperty("overlapMode", group.params.overlapMode);
    // null when no zone of the group can play
    o->setProperty("playedKeys",
                   check.played.empty() ? juce::var() : rangeJson(check.played.keyLow, check.played.keyHigh));
    o->setProperty("playedVelocities", check.played.empty() ? juce::var()
                                                            : rangeJson(check.played.velocityLow, check.played.velocityHigh));
    juce::Array<juce::var> overlaps, holes;
    for (const MappingFinding& f : check.overlaps)
        overlaps.add(findingJson(f, group));
    for (const MappingFinding& f : check.holes)
        holes.add(findingJson(f, group));
    o->setProperty("overlaps", overlaps);
    o->setProperty("holes", holes);
    return juce::var(o.get());
}
} // namespace

int runCheck(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        throw UsageError("usage: vorla check FILE");
    MInstrument instrument;
    CliDelegate delegate; // answers nothing: the mapping does not need the audio
    readForReport(instrument, delegate, args[0]);

    const MappingCheck check = checkMapping(instrument);
    juce::DynamicObject::Ptr o = new juce::DynamicObject();
    o->setProperty("clean", check.clean());
    juce::Array<juce::var> groups;
    // The group is looked up by the index in the result, not by the loop position, so the pairing
    // holds even if the two lists differ in order or length.
    for (const GroupMappingCheck& g : check.groups)
        groups.add(groupJson(g, *instrument.groups[static_cast<size_t>(g.group)]));
    o->setProperty("groups", groups);

    std::cout << juce::JSON::toString(juce::var(o.get()), false).toStdString() << std::endl;
    // The report is printed before this in both cases, so a status of 1 from here comes with the
    // full JSON.
    return check.clean() ? 0 : 1;
}
