#include "model/SfzExport.h"

#include "model/ImportValues.h"
#include "model/InterchangeFacts.h"
#include "params/description/ParameterDescription.h"

#include <algorithm>
#include <sstream>

namespace
{
using Aspect = ExportFidelity::Aspect;

// A name as an opcode value: one line, no '=' that would start another opcode.
std::string opcodeText(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '='; }, ' ');
    return text;
}

class SfzWriter
{
public:
    SfzWriter(const ExportView& view, const ExportSampleFiles& files, ExportFidelity& fidelity)
        : view(view), files(files), fidelity(fidelity)
    {
    }

    std::string text()
    {
        out << "// " << opcodeText(view.name) << "\n// Written by Vorla Sampler Editor; see the fidelity report beside it.\n\n";
        global();
        for (const ExportGroup& group : view.groups)
        {
            groupHeader(group);
            for (const ExportZone& zone : group.zones)
                region(group, zone);
        }
        return out.str();
    }

private:
    void global()
    {
        int lowSwitch = 128, highSwitch = -1;
        for (const ExportGroup& group : view.groups)
            if (group.params.selectionMode == kSelectByKeySwitch)
            {
                lowSwitch = std::min(lowSwitch, group.params.selectKey);
                highSwitch = std::max(highSwitch, group.params.selectKey);
            }
        out << "<global>\n";
        if (highSwitch >= 0)
        {
            out << "sw_lokey=" << lowSwitch << " sw_hikey=" << highSwitch;
            if (view.defaultKeySwitch >= 0)
                out << " sw_default=" << view.defaultKeySwitch;
            out << "\n";
        }
        if (view.filterType != kFilterNone)
        {
            out << "fil_type=" << (view.filterType == kFilterHighPass ? "hpf_2p" : "lpf_2p")
                << " cutoff=" << parameterNumberText(view.filterHz) << "\n";
            fidelity.add(Aspect::filter, "instrument",
                         "the instrument's filter is written to every region; its resonance (Q 1) is not written");
        }
    }

    void groupHeader(const ExportGroup& group)
    {
        const GroupParams& g = group.params;
        out << "\n<group>\ngroup_label=" << opcodeText(group.name) << "\n";
        if (g.releaseTrigger != 0)
        {
            out << "trigger=release\n";
            if (g.releaseTriggerDecay > 0.0f)
                out << "rt_decay=" << parameterNumberText(releaseDecayDecibelsPerSecond(g.releaseTriggerDecay)) << "\n";
        }
        switch (g.selectionMode)
        {
        case kSelectByKeySwitch:
            out << "sw_last=" << g.selectKey << "\n";
            break;
        case kSelectByChannel:
            out << "lochan=" << g.selectChannel + 1 << " hichan=" << g.selectChannel + 1 << "\n";
            note(group, "selected by MIDI channel: written as lochan/hichan, which a player checks for each note");
            break;
        case kSelectByController:
            out << "locc" << g.selectController << "=" << g.selectControllerLow << " hicc" << g.selectController << "="
                << g.selectControllerHigh << "\n";
            note(group, "selected by a controller: written as locc/hicc, which a player checks for each note");
            break;
        case kSelectByProgram:
            out << "loprog=" << g.selectProgram << " hiprog=" << g.selectProgram << "\n";
            note(group, "selected by program change: written as loprog/hiprog");
            break;
        case kAlwaysSelected:
            break;
        default:
            note(group, std::string("selected by hand (") + (group.active ? "selected" : "not selected")
                            + " now): the group always plays");
            break;
        }
        if (g.overlapMode == kRandomRobin)
            fidelity.add(Aspect::overlap, exportPlace(group),
                         "random robin written as lorand/hirand: a player may choose the same sample twice in a row");
    }

    void note(const ExportGroup& group, const std::string& text)
    {
        fidelity.add(Aspect::selection, exportPlace(group), text);
    }

    void region(const ExportGroup& group, const ExportZone& z)
    {
        out << "<region> sample=" << files.files[files.fileOf.at(z.sample)].written << "\n";
        out << "lokey=" << z.keyLow << " hikey=" << z.keyHigh << " lovel=" << z.velocityLow << " hivel=" << z.velocityHigh
            << " pitch_keycenter=" << z.rootKey;
        if (z.fineTune != 0.0)
            out << " tune=" << parameterNumberText(z.fineTune);
        out << "\nvolume=" << parameterNumberText(z.gainDb) << " pan=" << parameterNumberText(z.pan * 100.0);
        if (z.staticVelocity)
            out << " amp_veltrack=0";
        if (z.staticPitch)
            out << " pitch_keytrack=0";
        out << "\nampeg_attack=" << parameterNumberText(z.attackMs / 1000.0) << " ampeg_decay=" << parameterNumberText(z.decayMs / 1000.0)
            << " ampeg_sustain=" << parameterNumberText(decibelsToPercent(z.sustainDb))
            << " ampeg_release=" << parameterNumberText(z.releaseMs / 1000.0) << "\n";
        out << "loop_mode=" << interchangeWord(kSfzLoopModes, z.loopMode) << " offset=" << z.start << " end=" << z.end
            << " loop_start=" << z.loopStart << " loop_end=" << z.loopEnd << "\n";
        if (z.chokeCluster != 0)
            out << "group=" << z.chokeCluster << " off_by=" << z.chokeCluster << "\n";
        choice(group, z);
    }

    // Round robin as a sequence over the samples a key plays, random as
    // equal shares of the random range.
    void choice(const ExportGroup& group, const ExportZone& z)
    {
        if (group.params.overlapMode == kStackTrigger || z.choices < 2)
            return;
        if (group.params.overlapMode == kRoundRobin)
        {
            // The engine moves its counter on before it picks: the first
            // sample of a set sounds last.
            const int position = z.choicePlace == 0 ? z.choices : z.choicePlace;
            out << "seq_length=" << z.choices << " seq_position=" << position << "\n";
            return;
        }
        out << "lorand=" << parameterNumberText(static_cast<double>(z.choicePlace) / z.choices)
            << " hirand=" << parameterNumberText(static_cast<double>(z.choicePlace + 1) / z.choices) << "\n";
    }

    const ExportView& view;
    const ExportSampleFiles& files;
    ExportFidelity& fidelity;
    std::ostringstream out;
};
} // namespace

std::string sfzExportText(const ExportView& view, const ExportSampleFiles& files, ExportFidelity& fidelity)
{
    return SfzWriter(view, files, fidelity).text();
}
