#include "model/SfzImport.h"

#include "files/SamplePaths.h"
#include "model/FilterCutoff.h"
#include "model/ImportTextFile.h"
#include "model/ImportValues.h"
#include "model/InterchangeFacts.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>
#include <set>
#include <cmath>
#include <map>
#include <numeric>

namespace
{
// The instrument has one filter; SFZ files usually give every region the
// same one, so the first region that sets a cutoff sets it.
struct FilterChoice
{
    bool chosen = false;
    double cutoffHz = 0.0;
};

// A region's choke opcodes, resolved once every region is known.
struct ChokeOpcodes
{
    // Stays 0 when the zone has no group opcode or its value is not a whole number. offBy stays
    // empty in the same way, and an empty offBy joins no groups in resolveChokes().
    long long group = 0;
    std::optional<long long> offBy;
    ImportSource source;
};

class SfzMapper
{
public:
    SfzMapper(const SfzDocument& document, const std::string& nativePath, ImportPlan& plan, ImportReport& report)
        : document(document), folder(juce::File(juce::String::fromUTF8(nativePath.c_str())).getParentDirectory()),
          plan(plan), report(report)
    {
    }

    void map()
    {
        // The opcodes in force at each level. A new header replaces its own level as a whole and
        // empties the levels below it, so a group's opcodes do not leak into the next master.
        std::vector<const SfzOpcode*> global, master, group;
        for (const SfzHeader& header : document.headers)
        {
            if (header.name == "region")
                region(global, master, group, header);
            else if (header.name == "group")
                group = known(header);
            else if (header.name == "master")
            {
                master = known(header);
                group.clear();
            }
            else if (header.name == "global")
            {
                global = known(header);
                master.clear();
                group.clear();
            }
            else if (header.name == "control")
                control(header);
            else if (header.name.empty())
                for (const SfzOpcode& op : header.opcodes)
                    note(op, "opcode outside any header ignored: " + op.name);
            else
                report.add(fileOf(header.file), header.line, "header <" + header.name + "> ignored with its opcodes");
        }
        // Both calls need the complete zone list: a later region can still join two choke groups
        // or make the random widths uneven.
        resolveChokes();
        noteUnevenRandomRanges();
    }

private:
    std::string fileOf(int file) const { return document.files[static_cast<size_t>(file)]; }
    // An opcode carries its own file and line because an included file can add opcodes to a header
    // that was opened in another file.
    ImportSource sourceOf(const SfzOpcode& op) const { return { fileOf(op.file), op.line }; }
    void note(const SfzOpcode& op, const std::string& text) { report.add(fileOf(op.file), op.line, text); }
    void badValue(const SfzOpcode& op) { note(op, "bad value ignored: " + op.name + "=" + op.value); }

    static bool isRegionOpcode(const std::string& name)
    {
        // The gate for everything region() looks up: a name missing here is noted and dropped by
        // known(), so a find() for it would return null for every region. A newly supported opcode
        // has to be added here as well as to its mapping method.
        static const std::set<std::string> names {
            "sample", "lokey", "hikey", "key", "lovel", "hivel", "pitch_keycenter", "tune", "transpose",
            "volume", "pan", "amp_veltrack", "pitch_keytrack", "ampeg_attack", "ampeg_decay", "ampeg_sustain",
            "ampeg_release", "loop_mode", "loopmode", "loop_start", "loopstart", "loop_end", "loopend", "offset",
            "end", "trigger", "rt_decay", "seq_length", "seq_position", "lorand", "hirand", "sw_lokey", "sw_hikey",
            "sw_last", "sw_default", "group", "off_by", "fil_type", "filtype", "cutoff", "resonance"
        };
        return names.count(name) != 0;
    }

    // The opcodes of a header that regions use; the others are noted once here.
    std::vector<const SfzOpcode*> known(const SfzHeader& header)
    {
        std::vector<const SfzOpcode*> ops;
        for (const SfzOpcode& op : header.opcodes)
        {
            if (isRegionOpcode(op.name))
                ops.push_back(&op);
            else
                note(op, "opcode ignored: " + op.name);
        }
        return ops;
    }

    void control(const SfzHeader& header)
    {
        for (const SfzOpcode& op : header.opcodes)
        {
            // Takes effect from here on: regions already mapped keep the path they were built
            // with, and a later default_path replaces this one rather than adding to it.
            if (op.name == "default_path")
                defaultPath = op.value;
            else
                note(op, "opcode ignored: " + op.name);
        }
    }

    void region(const std::vector<const SfzOpcode*>& global, const std::vector<const SfzOpcode*>& master,
                const std::vector<const SfzOpcode*>& group, const SfzHeader& header)
    {
        // Later levels override earlier ones, later opcodes earlier ones.
        std::map<std::string_view, const SfzOpcode*> ops;
        // Going from global to group and then to the region's own opcodes, plain assignment is
        // enough to let the nearest level win. With volume=-6 in global and volume=-3 in group,
        // the region gets -3. The keys are views of names held by the document.
        for (const auto* level : { &global, &master, &group })
            for (const SfzOpcode* op : *level)
                ops[op->name] = op;
        for (const SfzOpcode* op : known(header))
            ops[op->name] = op;

        ImportedZone zone;
        zone.source = { fileOf(header.file), header.line };
        zone.params = sfzDefaults();
        const auto find = [&](std::string_view name) -> const SfzOpcode*
        {
            const auto found = ops.find(name);
            return found == ops.end() ? nullptr : found->second;
        };
        const SfzOpcode* sample = find("sample");
        if (sample == nullptr || sample->value.empty())
        {
            report.add(zone.source.file, zone.source.line, "region without a sample left out");
            return;
        }
        // Paths become file names of this machine only as valid UTF-8.
        if (!isValidUtf8(defaultPath + sample->value))
        {
            note(*sample, "sample path that is not UTF-8 text: region left out");
            return;
        }
        // From here only mapKeys() can still refuse the region. The calls after it may write side
        // list entries at index plan.zones.size(), which is right only because this zone is then
        // certain to be pushed at that index.
        zone.nativePath = samplePath(sample->value);
        if (!mapKeys(zone, find))
            return;
        mapLevels(zone, find);
        mapPositions(zone, find);
        mapTrigger(zone, find);
        mapFilter(find);
        if (const SfzOpcode* op = find("group"))
        {
            ChokeOpcodes choke;
            choke.source = sourceOf(*op);
            if (const auto id = wholeValue(op->value))
                choke.group = *id;
            if (const SfzOpcode* offBy = find("off_by"))
                choke.offBy = wholeValue(offBy->value);
            // Fills the gap left by earlier zones without a group opcode, so that the entry lands
            // at this zone's index. If zones 0 and 1 had none, the list grows to 2 and this choke
            // becomes entry 2.
            chokes.resize(plan.zones.size());
            chokes.push_back(choke);
        }
        plan.zones.push_back(std::move(zone));
    }

    static SampleParams sfzDefaults()
    {
        // Replaces the key, velocity and release defaults with those of SFZ, where a region that
        // names no range answers to every key and velocity. This has to come before the opcodes
        // are mapped, since an absent opcode leaves its field alone.
        SampleParams p = describedSampleDefaults();
        p.rootKey = 60;
        p.keyLow = 0;
        p.keyHigh = 127;
        p.velocityLow = 0;
        p.velocityHigh = 127;
        p.releaseTime = 1.0f; // SFZ's own release of a millisecond
        return p;
    }

    std::string samplePath(const std::string& value) const
    {
        // The default path is joined as plain text with no slash put in between, so
        // default_path=Piano_ and sample=C4.wav give Piano_C4.wav. Backslashes are turned before
        // the absolute path test and the lookup in the folder, which then see one kind of
        // separator.
        const juce::String path = juce::String::fromUTF8((defaultPath + value).c_str()).replaceCharacter('\\', '/');
        return (juce::File::isAbsolutePath(path) ? juce::File(path) : folder.getChildFile(path))
            .getFullPathName()
            .toStdString();
    }

    // Empty both for an absent opcode and for an unreadable one, but only the second is noted.
    // Callers keep the value they had in either case. The range is not checked here.
    template <typename Find> std::optional<int> noteOf(const Find& find, std::string_view name)
    {
        const SfzOpcode* op = find(name);
        if (op == nullptr)
            return std::nullopt;
        const auto value = importNote(op->value);
        if (!value)
            badValue(*op);
        return value;
    }

    template <typename Find> bool mapKeys(ImportedZone& zone, const Find& find)
    {
        SampleParams& p = zone.params;
        // key comes first because it sets all three fields and the narrower opcodes then correct
        // it: key=60 with lokey=58 gives the keys 58 to 60 with root 60, whatever their order in
        // the file.
        if (const auto key = noteOf(find, "key"))
            p.keyLow = p.keyHigh = p.rootKey = *key;
        if (const auto low = noteOf(find, "lokey"))
            p.keyLow = *low;
        if (const auto high = noteOf(find, "hikey"))
            p.keyHigh = *high;
        if (const SfzOpcode* op = find("pitch_keycenter"); op != nullptr && op->value == "sample")
            zone.rootKeyFromFile = true;
        else if (const auto root = noteOf(find, "pitch_keycenter"))
            p.rootKey = *root;
        // Velocities are plain numbers, not note names, so they do not go through noteOf(). Values
        // out of range are pulled in silently: hivel=200 becomes 127.
        for (const auto& [name, field] : { std::pair { "lovel", &p.velocityLow }, { "hivel", &p.velocityHigh } })
            if (const SfzOpcode* op = find(name))
            {
                if (const auto value = wholeValue(op->value))
                    *field = static_cast<int32_t>(std::clamp<long long>(*value, 0, 127));
                else
                    badValue(*op);
            }
        if (p.rootKey < 0 || p.rootKey > 127)
            setImportedField(p, &SampleParams::rootKey, p.rootKey, zone.source, "pitch_keycenter", report);
        // Each end is limited on one side only, so a range wholly outside the keyboard comes out
        // reversed and is caught below. A high key of -1, for example, stays under the low key of
        // 0 and the region is left out.
        p.keyLow = std::max(p.keyLow, 0);
        p.keyHigh = std::min(p.keyHigh, 127);
        if (p.keyLow > p.keyHigh || p.velocityLow > p.velocityHigh)
        {
            report.add(zone.source.file, zone.source.line, "region that no key or velocity plays left out");
            return false;
        }
        // Has to follow the root key mapping, because tuning shifts the root key that was just
        // settled.
        mapTuning(zone, find);
        return true;
    }

    // Whole semitones of tune and transpose move the root key; the rest is
    // the fine tuning the sample block holds.
    template <typename Find> void mapTuning(ImportedZone& zone, const Find& find)
    {
        // Both opcodes are summed in cents before anything is split into semitones: tune=-30 and
        // transpose=2 give 170 cents. Splitting each alone could round differently from the sum.
        double cents = 0.0;
        const SfzOpcode* where = nullptr;
        for (const auto& [name, scale] : { std::pair { "tune", 1.0 }, { "transpose", 100.0 } })
            if (const SfzOpcode* op = find(name))
            {
                if (const auto value = realValue(op->value))
                {
                    cents += *value * scale;
                    where = op;
                }
                else
                    badValue(*op);
            }
        // where stays null when neither opcode had a readable value, and the zone's tuning is then
        // not touched. With both present, notes point to transpose, the later one in the table.
        if (where != nullptr)
            setImportedTuning(zone, cents, sourceOf(*where), where->name, report);
    }

    template <typename Find> void mapLevels(ImportedZone& zone, const Find& find)
    {
        SampleParams& p = zone.params;
        // One row for each opcode that needs nothing but a change of unit, from SFZ's to that of
        // the target field. The lambdas capture nothing, which is what lets them convert to plain
        // function pointers.
        struct Scaled
        {
            const char* name;
            float SampleParams::*member;
            double (*convert)(double);
        };
        // Pan goes from percent to a fraction, so -50 becomes -0.5, and envelope times go from
        // seconds to milliseconds, so 0.25 becomes 250. Volume is in decibels on both sides.
        static const Scaled scaled[] = {
            { "volume", &SampleParams::gain, [](double db) { return db; } },
            { "pan", &SampleParams::pan, [](double percent) { return percent / 100.0; } },
            { "ampeg_attack", &SampleParams::attackTime, [](double s) { return s * 1000.0; } },
            { "ampeg_decay", &SampleParams::decayTime, [](double s) { return s * 1000.0; } },
            { "ampeg_release", &SampleParams::releaseTime, [](double s) { return s * 1000.0; } },
            { "ampeg_sustain", &SampleParams::sustainLevel, &percentToDecibels },
        };
        for (const Scaled& s : scaled)
            if (const SfzOpcode* op = find(s.name))
            {
                if (const auto value = realValue(op->value))
                    setImportedField(p, s.member, s.convert(*value), sourceOf(*op), op->name, report);
                else
                    badValue(*op);
            }
        // Velocity and key tracking are on or off in the sample block.
        for (const auto& [name, member] :
             { std::pair { "amp_veltrack", &SampleParams::staticVelocity }, { "pitch_keytrack", &SampleParams::staticPitch } })
            if (const SfzOpcode* op = find(name))
            {
                const auto value = realValue(op->value);
                if (!value)
                    badValue(*op);
                else if (*value != 0.0 && *value != 100.0)
                    note(*op, std::string(name) + "=" + op->value + " approximated: tracking is full or none");
                // The fields are the reverse of the opcodes: 1 means no tracking. The cut is at 50
                // percent of either sign, so 30 gives 1 and 50 gives 0, both with the note above,
                // while exactly 0 and 100 pass without one.
                if (value)
                    p.*member = std::abs(*value) < 50.0 ? 1 : 0;
            }
    }

    template <typename Find> void mapPositions(ImportedZone& zone, const Find& find)
    {
        for (const auto& [name, target] :
             { std::pair { "offset", &zone.sampleStart }, { "end", &zone.sampleEnd }, { "loop_start", &zone.loopStart },
               { "loopstart", &zone.loopStart }, { "loop_end", &zone.loopEnd }, { "loopend", &zone.loopEnd } })
            if (const SfzOpcode* op = find(name))
            {
                const auto value = wholeValue(op->value);
                if (value && *value >= 0)
                    *target = static_cast<uint64_t>(*value);
                else
                    badValue(*op);
            }
        const SfzOpcode* mode = find("loop_mode");
        if (mode == nullptr)
            mode = find("loopmode");
        if (mode == nullptr)
            return;
        if (const auto index = interchangeIndex(kSfzLoopModes, mode->value))
            zone.loopMode = *index;
        else if (mode->value == "loop_sustain")
        {
            zone.loopMode = kLoopUntilEnd;
            note(*mode, "loop_mode=loop_sustain approximated: the loop goes on through the release");
        }
        else
            badValue(*mode);
    }

    template <typename Find> void mapTrigger(ImportedZone& zone, const Find& find)
    {
        if (const SfzOpcode* op = find("trigger"))
        {
            zone.releaseTrigger = op->value == "release" || op->value == "release_key";
            if (op->value != "attack" && op->value != "release")
                note(*op, "trigger=" + op->value + " approximated as " + (zone.releaseTrigger ? "release" : "attack"));
        }
        if (const SfzOpcode* op = find("rt_decay"); op != nullptr && zone.releaseTrigger)
        {
            const auto value = realValue(op->value);
            if (!value || *value < 0.0)
                badValue(*op);
            else if (*value > 0.0)
            {
                // dB per second held becomes the time after which the release
                // plays at velocity 0 (taken as 60 dB down).
                GroupParams block {};
                setImportedField(&block, parameterField(&GroupParams::releaseTriggerDecay), releaseDecayMilliseconds(*value),
                                 sourceOf(*op), op->name, report);
                zone.releaseTriggerDecay = block.releaseTriggerDecay;
                note(*op, "rt_decay approximated: velocity falls to 0 in " + parameterNumberText(zone.releaseTriggerDecay) + " ms");
            }
        }
        if (const SfzOpcode* op = find("seq_length"))
        {
            const auto length = wholeValue(op->value);
            if (!length)
                badValue(*op);
            else if (*length > 1)
            {
                zone.overlapMode = 1; // "Round Robin Trigger"
                if (const SfzOpcode* position = find("seq_position"))
                    zone.order = static_cast<double>(wholeValue(position->value).value_or(1));
            }
        }
        const SfzOpcode* low = find("lorand");
        const SfzOpcode* high = find("hirand");
        if (low != nullptr || high != nullptr)
        {
            const double from = low ? realValue(low->value).value_or(0.0) : 0.0;
            const double to = high ? realValue(high->value).value_or(1.0) : 1.0;
            if (from > 0.0 || to < 1.0)
            {
                zone.overlapMode = 3; // "Total Random Trigger"
                zone.order = from;
                randomRanges.resize(plan.zones.size());
                randomRanges.push_back({ to - from, sourceOf(low ? *low : *high) });
            }
        }
        if (const auto key = noteOf(find, "sw_last"))
            zone.keySwitch = std::clamp(*key, 0, 127);
        if (const auto key = noteOf(find, "sw_default"))
            plan.defaultKeySwitch = *key;
    }

    template <typename Find> void mapFilter(const Find& find)
    {
        const SfzOpcode* cutoff = find("cutoff");
        if (cutoff == nullptr)
            return;
        const auto hz = realValue(cutoff->value);
        if (!hz)
            return badValue(*cutoff);
        if (filter.chosen)
        {
            if (*hz != filter.cutoffHz)
                note(*cutoff, "cutoff ignored: the instrument's one filter follows the first region's");
            return;
        }
        const SfzOpcode* type = find("fil_type");
        if (type == nullptr)
            type = find("filtype");
        const std::string kind = type ? type->value : "lpf_2p";
        filter = { true, *hz };
        // Indexes of the filter type choices: "None", "Low Pass", "High Pass".
        if (kind.rfind("lpf", 0) == 0)
            plan.filterType = 1;
        else if (kind.rfind("hpf", 0) == 0)
            plan.filterType = 2;
        else
            return note(*type, "fil_type=" + kind + " ignored: the filter is low or high pass");
        InstrumentParams block {};
        const ParameterField& field = parameterField(&InstrumentParams::filterCutoff);
        setImportedField(&block, field, filterCutoffFraction(*hz), sourceOf(*cutoff), "cutoff", report);
        plan.filterCutoff = block.filterCutoff;
        note(*cutoff, "cutoff approximated: one filter for the whole instrument");
        if (const SfzOpcode* resonance = find("resonance"); resonance != nullptr && resonance->value != "0")
            note(*resonance, "resonance ignored: the filter has none");
    }

    // SFZ groups that cut each other off share a choke cluster; the cluster
    // cuts every member, which is exact only for a group that cuts itself
    // and no other.
    void resolveChokes()
    {
        // Zones after the last one with a group opcode have no entry yet, and chokes[z] below
        // would run past the end.
        chokes.resize(plan.zones.size());
        std::map<long long, long long> parent;
        // Finds the representative of an id's set and shortens the chain on the way by pointing
        // each visited id at its grandparent. Ask only for ids already in parent: operator[] would
        // insert an unknown one with parent 0 and merge it into group 0.
        const std::function<long long(long long)> root = [&](long long id)
        {
            while (parent[id] != id)
                id = parent[id] = parent[parent[id]];
            return id;
        };
        for (const ChokeOpcodes& c : chokes)
            if (c.offBy)
            {
                // Both ids are entered as sets of their own before they are joined. Group 1 with
                // off_by=2 and group 2 with off_by=1 make one set of two, while group 1 with
                // off_by=1 stays a set of one.
                parent.try_emplace(c.group, c.group);
                parent.try_emplace(*c.offBy, *c.offBy);
                parent[root(c.group)] = root(*c.offBy);
            }
        std::map<long long, int> membersOf; // SFZ groups in each set
        for (const auto& entry : parent)
            ++membersOf[root(entry.first)];
        const ParameterField& field = parameterField(&SampleParams::chokeCluster);
        std::map<long long, int> clusters;
        for (size_t z = 0; z < plan.zones.size(); ++z)
        {
            const ChokeOpcodes& c = chokes[z];
            // A group that has no off_by and is named by none cuts nothing, so its zones get no
            // cluster.
            if (parent.count(c.group) == 0)
                continue;
            const long long set = root(c.group);
            // Clusters are numbered from 1 in the order zones first need them; for a known set
            // emplace leaves the old number in place. A set past the maximum also keeps its entry,
            // so each of its zones gets the note below.
            const auto [cluster, added] = clusters.emplace(set, static_cast<int>(clusters.size()) + 1);
            if (cluster->second > field.maximum)
            {
                report.add(c.source.file, c.source.line, "group/off_by ignored: no choke cluster left");
                continue;
            }
            plan.zones[z].params.chokeCluster = cluster->second;
            if (membersOf[set] > 1)
                report.add(c.source.file, c.source.line,
                           "group/off_by approximated: choke cluster " + std::to_string(cluster->second) +
                               " cuts all its members");
        }
    }

    void noteUnevenRandomRanges()
    {
        randomRanges.resize(plan.zones.size());
        // These starting values make the difference -1 when no zone has a random range, so nothing
        // is noted then, and a single range gives 0.
        double smallest = 1.0, largest = 0.0;
        for (const auto& [width, source] : randomRanges)
            if (width > 0.0)
            {
                smallest = std::min(smallest, width);
                largest = std::max(largest, width);
            }
        // The small tolerance lets through thirds written with rounded decimals, such as widths
        // 0.3333 and 0.3334. Widths 0.3 and 0.7 differ by 0.4, and then each zone with a random
        // range is noted. Widths are compared over the whole file, not group by group.
        if (largest - smallest > 1e-3)
            for (const auto& [width, source] : randomRanges)
                if (width > 0.0)
                    report.add(source.file, source.line, "lorand/hirand approximated: each choice is equally likely");
    }

    const SfzDocument& document;
    const juce::File folder;
    ImportPlan& plan;
    ImportReport& report;
    std::string defaultPath;
    FilterChoice filter;
    std::vector<ChokeOpcodes> chokes;                             // by zone
    std::vector<std::pair<double, ImportSource>> randomRanges;    // by zone
};
} // namespace

bool planSfzImport(const SfzDocument& document, const std::string& nativePath, ImportPlan& plan,
                   ImportReport& report, std::string& error)
{
    (void)error; // every problem past the parser is a note, not a failure
    // Built apart and moved over at the end, so that whatever plan held before is replaced as a
    // whole and never mixed with the new zones.
    ImportPlan planned;
    planned.name = juce::File(juce::String::fromUTF8(nativePath.c_str())).getFileNameWithoutExtension().toStdString();
    SfzMapper(document, nativePath, planned, report).map();
    plan = std::move(planned);
    return true;
}

bool importSfz(MInstrument& instrument, const std::string& nativePath, ImportReport& report, std::string& error)
{
    std::string text, reason;
    const juce::File file(juce::String::fromUTF8(nativePath.c_str()));
    const std::string shownName = file.getFileName().toStdString();
    if (!readImportTextFile(nativePath, text, reason))
    {
        error = shownName + ": " + reason;
        return false;
    }
    // Included files are named relative to the file the user opened.
    const SfzIncludeReader readInclude = [&](const std::string& target, std::string& included, std::string& why)
    {
        if (!isValidUtf8(target))
        {
            why = "the name is not UTF-8 text";
            return false;
        }
        const juce::String path = juce::String::fromUTF8(target.c_str()).replaceCharacter('\\', '/');
        const juce::File found = juce::File::isAbsolutePath(path) ? juce::File(path) : file.getParentDirectory().getChildFile(path);
        return readImportTextFile(found.getFullPathName().toStdString(), included, why);
    };
    SfzDocument document;
    ImportPlan plan;
    // Notes gather here so that the caller's report stays as it was after any failure. On success
    // they replace its contents.
    ImportReport notes;
    // The order matters: planning reads the document, which the parser fills only when it
    // succeeds. The instrument is not touched before applyImportPlan().
    if (!parseSfz(text, shownName, readInclude, document, error) || !planSfzImport(document, nativePath, plan, notes, error))
        return false;
    if (!applyImportPlan(instrument, plan, notes, error))
        return false;
    report = std::move(notes);
    return true;
}
