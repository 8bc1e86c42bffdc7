#include "model/DecentPresetImport.h"

#include "model/ImportTextFile.h"
#include "model/ImportValues.h"
#include "model/InterchangeFacts.h"
#include "player/layout/LayoutTextReader.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <map>
#include <set>

namespace
{
// The line of every start tag, in document order (the order a depth-first
// walk of the elements meets them): the XML reader keeps no positions.
std::vector<int> startTagLines(std::string_view text)
{
    std::vector<int> lines;
    int line = 1;
    // Moves at behind the next end marker, or to the end of the text when there is none, and
    // counts the line feeds it passes so that later lines stay right.
    const auto skipPast = [&](size_t& at, std::string_view end)
    {
        const size_t found = text.find(end, at);
        const size_t stop = found == std::string_view::npos ? text.size() : found + end.size();
        line += static_cast<int>(std::count(text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(stop), '\n'));
        at = stop;
    };
    for (size_t at = 0; at < text.size();)
    {
        if (text[at] != '<')
        {
            line += text[at] == '\n' ? 1 : 0;
            ++at;
            continue;
        }
        // Tags inside comments, CDATA sections and processing instructions are no elements of the
        // tree. An entry for one of them would shift the list, and later elements would get the
        // line of an earlier tag.
        if (text.compare(at, 4, "<!--") == 0)
            skipPast(at, "-->");
        else if (text.compare(at, 9, "<![CDATA[") == 0)
            skipPast(at, "]]>");
        else if (text.compare(at, 2, "<?") == 0)
            skipPast(at, "?>");
        else
        {
            if (text.compare(at, 2, "</") != 0 && text.compare(at, 2, "<!") != 0)
                lines.push_back(line);
            // Quoted attribute values may hold '>'.
            char quote = 0;
            // Only the kind of quote that opened a value closes it, so the apostrophe in "it's"
            // changes nothing. The loop stops on the closing '>', which the step after it passes.
            for (++at; at < text.size() && (quote != 0 || text[at] != '>'); ++at)
            {
                line += text[at] == '\n' ? 1 : 0;
                if (quote == 0 && (text[at] == '"' || text[at] == '\''))
                    quote = text[at];
                else if (quote == text[at])
                    quote = 0;
            }
            ++at;
        }
    }
    return lines;
}

// One attribute as a sample sees it: the value and where it was set.
struct SetAttribute
{
    std::string value;
    // The line of the element that set the value. For an inherited value this is the enclosing
    // element, so a note points to where the value is written.
    int line = 0;
};
using Attributes = std::map<std::string, SetAttribute, std::less<>>;

class PresetMapper
{
public:
    PresetMapper(std::string_view text, const std::string& nativePath, ImportPlan& plan, ImportReport& report)
        : file(juce::File(juce::String::fromUTF8(nativePath.c_str()))), fileName(file.getFileName().toStdString()),
          lines(startTagLines(text)), plan(plan), report(report)
    {
    }

    // False when the root is not a preset.
    bool map(const LayoutNode& root, std::string& error)
    {
        if (!root.hasName("DecentSampler"))
        {
            error = fileName + ":" + std::to_string(lineOf()) + ": not a preset: the root element is <" + root.name + ">";
            return false;
        }
        Attributes inherited;
        take(root, lineOf(), inherited);
        // Runs after the root has taken its own line. The lambda's parameter hides the method of
        // the same name, hence the explicit this.
        eachChild(root, "groups", "ignored: panels, effects and MIDI mappings are not imported",
                  [&](const LayoutNode& groups, int line) { this->groups(groups, line, inherited); });
        return true;
    }

private:
    // The line of the next element of the walk.
    int lineOf() { return next < lines.size() ? lines[next++] : 0; }

    // Uses up the lines of all elements beneath node, whose own line the caller has already taken.
    // Without this the next sibling would get the line of a skipped descendant.
    void skipElementsBelow(const LayoutNode& node)
    {
        for (const LayoutNode& child : node.children)
            if (!child.isText())
            {
                lineOf();
                skipElementsBelow(child);
            }
    }

    // These are the names that zone and its helpers look up. A name added there must be added here
    // too, or take notes it as ignored and the lookup finds nothing.
    static bool isZoneAttribute(std::string_view name)
    {
        static const std::set<std::string, std::less<>> names {
            "path", "loNote", "hiNote", "rootNote", "loVel", "hiVel", "start", "end", "loopStart", "loopEnd",
            "loopEnabled", "volume", "pan", "tuning", "attack", "decay", "sustain", "release", "trigger",
            "seqMode", "seqPosition", "ampVelTrack"
        };
        return names.count(name) != 0;
    }

    // The element's attributes over the inherited ones; others are noted.
    void take(const LayoutNode& node, int line, Attributes& into)
    {
        // A value set deeper replaces the inherited one and is not combined with it: volume="-6dB"
        // on a group and "-3dB" on its sample leave "-3dB". minVersion and seqLength are dropped
        // without a note, and so is the name of a group, which groups reads itself.
        for (const auto& [name, value] : node.attributes)
        {
            if (isZoneAttribute(name))
                into[name] = { value, line };
            else if (name == "name" && node.hasName("group"))
                continue;
            else if (name != "minVersion" && name != "seqLength")
                report.add(fileName, line, "attribute " + name + " of <" + node.name + "> ignored");
        }
    }

    // Calls visit(child, line) for each child element named name, in order;
    // other elements are noted by name, followed by note, and skipped.
    template <typename Visit>
    void eachChild(const LayoutNode& node, const char* name, const char* note, const Visit& visit)
    {
        for (const LayoutNode& child : node.children)
        {
            if (child.isText())
                continue;
            // Taken after the text check, as text has no entry in the list, and before visit,
            // which takes the lines of the elements inside child.
            const int line = lineOf();
            if (child.hasName(name))
                visit(child, line);
            else
            {
                report.add(fileName, line, "<" + child.name + "> " + note);
                skipElementsBelow(child);
            }
        }
    }

    // inherited is a copy, so what one <groups> element sets does not reach the next one. The
    // copies for each group and sample below keep siblings apart in the same way.
    void groups(const LayoutNode& node, int line, Attributes inherited)
    {
        take(node, line, inherited);
        eachChild(node, "group", "ignored",
                  [&](const LayoutNode& group, int groupLine)
                  {
                      Attributes forGroup = inherited;
                      take(group, groupLine, forGroup);
                      const std::string* name = group.attribute("name");
                      // Counts on through all <groups> elements, starting at 1, so that groups
                      // with equal or missing names still have different numbers.
                      ++groupCount;
                      eachChild(group, "sample", "ignored",
                                [&](const LayoutNode& sample, int sampleLine)
                                {
                                    Attributes forSample = forGroup;
                                    take(sample, sampleLine, forSample);
                                    // Elements inside a sample add nothing to the zone, but their
                                    // lines must be used up before the next sample is reached.
                                    skipElementsBelow(sample);
                                    zone(forSample, sampleLine, name ? *name : std::string());
                                });
                  });
    }

    const SetAttribute* find(const Attributes& attributes, std::string_view name) const
    {
        const auto found = attributes.find(name);
        return found == attributes.end() ? nullptr : &found->second;
    }

    ImportSource at(const SetAttribute& a) const { return { fileName, a.line }; }
    void badValue(const std::string& name, const SetAttribute& a)
    {
        report.add(fileName, a.line, "bad value ignored: " + name + "=\"" + a.value + "\"");
    }

    // The zone is added to the plan only at the end, so each early return leaves the sample out
    // with a note. A bad value elsewhere costs just that attribute.
    void zone(const Attributes& attributes, int line, const std::string& groupName)
    {
        ImportedZone zone;
        zone.source = { fileName, line };
        zone.params = describedSampleDefaults();
        // Without range attributes a sample reaches up to key and velocity 127 and has root key
        // 60. These values must be set before the attributes are read, which then replace them.
        zone.params.keyHigh = 127;
        zone.params.velocityHigh = 127;
        zone.params.rootKey = 60;
        zone.sourceGroup = groupCount;
        zone.groupName = groupName;
        const SetAttribute* path = find(attributes, "path");
        if (path == nullptr || path->value.empty())
        {
            report.add(fileName, line, "<sample> without a path left out");
            return;
        }
        // Backslashes are turned before the test for an absolute path. A relative path starts at
        // the preset's folder: for a preset in /lib, "Samples\C3.wav" becomes /lib/Samples/C3.wav.
        const juce::String relative = juce::String::fromUTF8(path->value.c_str()).replaceCharacter('\\', '/');
        zone.nativePath = (juce::File::isAbsolutePath(relative) ? juce::File(relative)
                                                                 : file.getParentDirectory().getChildFile(relative))
                              .getFullPathName()
                              .toStdString();
        SampleParams& p = zone.params;
        // A value that importNote rejects is noted and leaves the field as it was, so a bad hiNote
        // keeps 127.
        for (const auto& [name, member] : { std::pair { "loNote", &SampleParams::keyLow }, { "hiNote", &SampleParams::keyHigh },
                                            { "rootNote", &SampleParams::rootKey } })
            if (const SetAttribute* a = find(attributes, name))
            {
                if (const auto note = importNote(a->value))
                    setImportedField(p, member, *note, at(*a), name, report);
                else
                    badValue(name, *a);
            }
        for (const auto& [name, member] : { std::pair { "loVel", &SampleParams::velocityLow }, { "hiVel", &SampleParams::velocityHigh } })
            if (const SetAttribute* a = find(attributes, name))
            {
                if (const auto value = wholeValue(a->value))
                    setImportedField(p, member, static_cast<double>(*value), at(*a), name, report);
                else
                    badValue(name, *a);
            }
        // Tested once both ends are set, so a single given end is compared with the default of the
        // other. Keys 60 to 59 drop the sample, while 60 to 60 keeps it for one key.
        if (p.keyLow > p.keyHigh || p.velocityLow > p.velocityHigh)
        {
            report.add(fileName, line, "sample that no key or velocity plays left out");
            return;
        }
        levels(zone, attributes);
        positions(zone, attributes);
        trigger(zone, attributes);
        plan.zones.push_back(std::move(zone));
    }

    void levels(ImportedZone& zone, const Attributes& attributes)
    {
        SampleParams& p = zone.params;
        if (const SetAttribute* a = find(attributes, "volume"))
        {
            if (const auto db = decibels(a->value))
                setImportedField(p, &SampleParams::gain, *db, at(*a), "volume", report);
            else
                badValue("volume", *a);
        }
        struct Scaled
        {
            const char* name;
            float SampleParams::*member;
            // A plain function pointer is enough because the lambdas in the table capture nothing.
            double (*convert)(double);
        };
        // Each entry converts the preset's unit before the value is stored: pan -50 becomes -0.5,
        // an attack of 0.25 seconds becomes 250, and a sustain of 0.5 goes to percentToDecibels as
        // 50.
        static const Scaled scaled[] = {
            { "pan", &SampleParams::pan, [](double percent) { return percent / 100.0; } },
            { "attack", &SampleParams::attackTime, [](double s) { return s * 1000.0; } },
            { "decay", &SampleParams::decayTime, [](double s) { return s * 1000.0; } },
            { "release", &SampleParams::releaseTime, [](double s) { return s * 1000.0; } },
            { "sustain", &SampleParams::sustainLevel, [](double level) { return percentToDecibels(level * 100.0); } },
        };
        for (const Scaled& s : scaled)
            if (const SetAttribute* a = find(attributes, s.name))
            {
                if (const auto value = realValue(a->value))
                    setImportedField(p, s.member, s.convert(*value), at(*a), s.name, report);
                else
                    badValue(s.name, *a);
            }
        // Semitones become cents, so -1.25 is passed on as -125. The whole zone is handed over
        // here, not one field of its parameters.
        if (const SetAttribute* a = find(attributes, "tuning"))
        {
            if (const auto semitones = realValue(a->value))
                setImportedTuning(zone, *semitones * 100.0, at(*a), "tuning", report);
            else
                badValue("tuning", *a);
        }
        // Kept last in this method: a bad value returns at once and would skip any step placed
        // after it.
        if (const SetAttribute* a = find(attributes, "ampVelTrack"))
        {
            const auto track = realValue(a->value);
            if (!track)
                return badValue("ampVelTrack", *a);
            if (*track != 0.0 && *track != 1.0)
                report.add(fileName, a->line, "ampVelTrack approximated: tracking is full or none");
            // Values between the two ends are split at one half: 0.3 gives 1 (no tracking), 0.5
            // gives 0 (full tracking), both with a note.
            p.staticVelocity = *track < 0.5 ? 1 : 0;
        }
    }

    // "-3dB" in decibels, a plain number as a linear gain.
    static std::optional<double> decibels(std::string value)
    {
        // A bare "dB" is too short to count as a number with a unit and goes to realValue
        // unchanged. "-3dB" is cut to "-3" and returned as it is, while a plain "0.5" goes to
        // percentToDecibels as 50.
        const bool inDb = value.size() > 2 && juce::String(value).endsWithIgnoreCase("db");
        if (inDb)
            value.resize(value.size() - 2);
        const auto number = realValue(value);
        if (!number || inDb)
            return number;
        return percentToDecibels(*number * 100.0);
    }

    void positions(ImportedZone& zone, const Attributes& attributes)
    {
        for (const auto& [name, target] : { std::pair { "start", &zone.sampleStart }, { "end", &zone.sampleEnd },
                                            { "loopStart", &zone.loopStart }, { "loopEnd", &zone.loopEnd } })
            if (const SetAttribute* a = find(attributes, name))
            {
                // The sign is tested before the cast, since -1 would turn into the largest
                // unsigned position. A missing or bad position leaves the zone's field untouched.
                const auto value = wholeValue(a->value);
                if (value && *value >= 0)
                    *target = static_cast<uint64_t>(*value);
                else
                    badValue(name, *a);
            }
        // Indexes of the loop mode choices: "No Loop", "Loop Until End".
        if (const SetAttribute* a = find(attributes, "loopEnabled"))
        {
            // Only the exact words "true" and "false" count; "True" or "1" is noted as a bad value
            // and leaves the loop mode alone.
            if (a->value == "true")
                zone.loopMode = 2;
            else if (a->value == "false")
                zone.loopMode = 0;
            else
                badValue("loopEnabled", *a);
        }
    }

    void trigger(ImportedZone& zone, const Attributes& attributes)
    {
        if (const SetAttribute* a = find(attributes, "trigger"))
        {
            zone.releaseTrigger = a->value == "release";
            if (a->value != "attack" && a->value != "release")
                report.add(fileName, a->line, "trigger=\"" + a->value + "\" approximated as attack");
        }
        if (const SetAttribute* a = find(attributes, "seqMode"))
        {
            if (const auto mode = interchangeIndex(kDecentSeqModes, a->value))
                zone.overlapMode = *mode;
            else
                badValue("seqMode", *a);
        }
        if (const SetAttribute* a = find(attributes, "seqPosition"))
        {
            if (const auto position = wholeValue(a->value))
                zone.order = static_cast<double>(*position);
            else
                badValue("seqPosition", *a);
        }
    }

    // Members are initialised in the order they are declared, and fileName is made from file, so
    // file has to stay first.
    const juce::File file;
    const std::string fileName;
    const std::vector<int> lines;
    size_t next = 0;
    int groupCount = 0;
    // Both references belong to the caller and must outlive the mapper.
    ImportPlan& plan;
    ImportReport& report;
};
} // namespace

bool planDecentPreset(std::string_view text, const std::string& nativePath, ImportPlan& plan, ImportReport& report,
                      std::string& error)
{
    const std::string fileName = juce::File(juce::String::fromUTF8(nativePath.c_str())).getFileName().toStdString();
    const LayoutParseResult parsed = parseLayoutText(text);
    if (!parsed.root)
    {
        const auto upTo = text.substr(0, std::min(parsed.errorOffset, text.size()));
        error = fileName + ":" + std::to_string(1 + std::count(upTo.begin(), upTo.end(), '\n')) + ": " + parsed.error;
        return false;
    }
    // The mapper fills these local objects, so a root that is refused leaves the caller's plan and
    // report as they were.
    ImportPlan planned;
    planned.name = juce::File(juce::String::fromUTF8(nativePath.c_str())).getFileNameWithoutExtension().toStdString();
    ImportReport notes;
    if (!PresetMapper(text, nativePath, planned, notes).map(*parsed.root, error))
        return false;
    plan = std::move(planned);
    // The notes are appended, keeping those the report already holds, whereas the plan is
    // replaced.
    for (const ImportReport::Note& n : notes.notes())
        report.add(n.file, n.line, n.text);
    return true;
}

bool importDecentPreset(MInstrument& instrument, const std::string& nativePath, ImportReport& report,
                        std::string& error)
{
    std::string text, reason;
    if (!readImportTextFile(nativePath, text, reason))
    {
        error = juce::File(juce::String::fromUTF8(nativePath.c_str())).getFileName().toStdString() + ": " + reason;
        return false;
    }
    ImportPlan plan;
    ImportReport notes;
    // The instrument is touched only once the whole preset is planned. If either step fails, the
    // notes are dropped and only error tells why.
    if (!planDecentPreset(text, nativePath, plan, notes, error) || !applyImportPlan(instrument, plan, notes, error))
        return false;
    // Replaces whatever the report held before.
    report = std::move(notes);
    return true;
}
