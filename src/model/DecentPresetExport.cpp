#include "model/DecentPresetExport.h"

#include "model/ImportValues.h"
#include "model/InterchangeFacts.h"
#include "params/description/ParameterDescription.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <set>

namespace
{
using Aspect = ExportFidelity::Aspect;

juce::String number(double value)
{
    return juce::String(parameterNumberText(value));
}

juce::String utf8(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str());
}

class PresetWriter
{
public:
    PresetWriter(const ExportView& view, const ExportSampleFiles& files, ExportFidelity& fidelity)
        : view(view), files(files), fidelity(fidelity)
    {
    }

    std::string text()
    {
        juce::XmlElement root("DecentSampler");
        root.setAttribute("minVersion", "1.0.0");
        auto* groups = root.createNewChildElement("groups");
        for (const ExportGroup& group : view.groups)
            groupElement(*groups->createNewChildElement("group"), group);
        keySwitches(root);
        if (view.filterType != kFilterNone)
        {
            auto* effect = root.createNewChildElement("effects")->createNewChildElement("effect");
            effect->setAttribute("type", view.filterType == kFilterHighPass ? "highpass" : "lowpass");
            effect->setAttribute("frequency", number(view.filterHz));
            effect->setAttribute("resonance", "1");
            fidelity.add(Aspect::filter, "instrument", "the instrument's filter is written as an effect after every group");
        }
        juce::XmlElement::TextFormat format;
        format.lineWrapLength = 1000000;
        return root.toString(format).toStdString();
    }

private:
    void groupElement(juce::XmlElement& element, const ExportGroup& group)
    {
        const GroupParams& g = group.params;
        element.setAttribute("name", utf8(group.name));
        if (g.releaseTrigger != 0)
        {
            element.setAttribute("trigger", "release");
            if (g.releaseTriggerDecay > 0.0f)
                fidelity.add(Aspect::releaseTrigger, exportPlace(group),
                             "the release samples' decay while the note is held is not written");
        }
        int sequenceLength = 1;
        for (const ExportZone& zone : group.zones)
            sequenceLength = std::max(sequenceLength, zone.choices);
        if (g.overlapMode != kStackTrigger && sequenceLength > 1)
        {
            element.setAttribute("seqMode", interchangeWord(kDecentSeqModes, g.overlapMode));
            element.setAttribute("seqLength", sequenceLength);
        }
        selection(element, group);
        for (const ExportZone& zone : group.zones)
            sampleElement(*element.createNewChildElement("sample"), group, zone);
    }

    void selection(juce::XmlElement& element, const ExportGroup& group)
    {
        const GroupParams& g = group.params;
        if (g.selectionMode == kAlwaysSelected)
            return;
        const std::string place = exportPlace(group);
        if (g.selectionMode == kSelectByKeySwitch)
        {
            const bool selected = g.selectKey == view.defaultKeySwitch;
            if (!selected)
                element.setAttribute("enabled", "false");
            fidelity.add(Aspect::selection, place,
                         "key switch " + std::to_string(g.selectKey)
                             + " written as a MIDI note that enables the group and disables the other key-switched groups");
            return;
        }
        fidelity.add(Aspect::selection, place, "its selection (" + parameterValueText(parameterField(&GroupParams::selectionMode), g.selectionMode)
                                                   + ") is not written: the group always plays");
    }

    // One <note> binding per key switch: it enables the groups it selects
    // and disables the other key-switched groups.
    void keySwitches(juce::XmlElement& root)
    {
        std::set<int> keys;
        for (const ExportGroup& group : view.groups)
            if (group.params.selectionMode == kSelectByKeySwitch)
                keys.insert(group.params.selectKey);
        if (keys.empty())
            return;
        auto* midi = root.createNewChildElement("midi");
        for (const int key : keys)
        {
            auto* note = midi->createNewChildElement("note");
            note->setAttribute("note", key);
            for (size_t position = 0; position < view.groups.size(); ++position)
            {
                const GroupParams& g = view.groups[position].params;
                if (g.selectionMode != kSelectByKeySwitch)
                    continue;
                auto* binding = note->createNewChildElement("binding");
                binding->setAttribute("type", "general");
                binding->setAttribute("level", "group");
                binding->setAttribute("position", static_cast<int>(position));
                binding->setAttribute("parameter", "ENABLED");
                binding->setAttribute("translation", "fixed_value");
                binding->setAttribute("translationValue", g.selectKey == key ? "true" : "false");
            }
        }
    }

    void sampleElement(juce::XmlElement& e, const ExportGroup& group, const ExportZone& z)
    {
        e.setAttribute("path", utf8(files.files[files.fileOf.at(z.sample)].written));
        e.setAttribute("rootNote", z.rootKey);
        e.setAttribute("loNote", z.keyLow);
        e.setAttribute("hiNote", z.keyHigh);
        e.setAttribute("loVel", z.velocityLow);
        e.setAttribute("hiVel", z.velocityHigh);
        if (z.fineTune != 0.0)
            e.setAttribute("tuning", number(z.fineTune / 100.0));
        e.setAttribute("volume", number(z.gainDb) + "dB");
        e.setAttribute("pan", number(z.pan * 100.0));
        e.setAttribute("attack", number(z.attackMs / 1000.0));
        e.setAttribute("decay", number(z.decayMs / 1000.0));
        e.setAttribute("sustain", number(decibelsToPercent(z.sustainDb) / 100.0));
        e.setAttribute("release", number(z.releaseMs / 1000.0));
        e.setAttribute("start", juce::String(z.start));
        e.setAttribute("end", juce::String(z.end));
        e.setAttribute("loopStart", juce::String(z.loopStart));
        e.setAttribute("loopEnd", juce::String(z.loopEnd));
        e.setAttribute("loopEnabled", z.loopMode == kLoopUntilEnd ? "true" : "false");
        if (z.loopMode == kOneShot)
            fidelity.add(Aspect::loop, exportPlace(group, z),
                         "one shot: the format has no one-shot samples, so the note's release ends it");
        if (z.staticVelocity)
            e.setAttribute("ampVelTrack", "0");
        if (z.staticPitch)
        {
            e.setAttribute("pitchKeyTrack", "0");
            fidelity.add(Aspect::pitch, exportPlace(group, z), "static pitch written as pitchKeyTrack=0");
        }
        if (z.chokeCluster != 0)
        {
            const juce::String tag = "choke" + juce::String(z.chokeCluster);
            e.setAttribute("tags", tag);
            e.setAttribute("silencedByTags", tag);
            e.setAttribute("silencingMode", "fast");
            fidelity.add(Aspect::choke, exportPlace(group, z),
                         "choke cluster " + std::to_string(z.chokeCluster) + " written as tags and silencedByTags");
        }
        if (group.params.overlapMode == kStackTrigger || z.choices < 2)
            return;
        // The engine's round robin moves its counter on before it picks: the
        // first sample of a set sounds last.
        const bool sequence = group.params.overlapMode == kRoundRobin;
        e.setAttribute("seqPosition", sequence && z.choicePlace == 0 ? z.choices : z.choicePlace + (sequence ? 0 : 1));
    }

    const ExportView& view;
    const ExportSampleFiles& files;
    ExportFidelity& fidelity;
};
} // namespace

std::string decentPresetExportText(const ExportView& view, const ExportSampleFiles& files, ExportFidelity& fidelity)
{
    return PresetWriter(view, files, fidelity).text();
}
