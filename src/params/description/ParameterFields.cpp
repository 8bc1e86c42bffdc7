/*
 * Builds the table of parameter fields and the list of low and high ends that belong together.
 * parameterFields() runs describeAll once, which lets three describe functions append their
 * block's entries through a Rows helper; knob and combo then attach a player control to the entry
 * just added. Entries are handled by reference into the growing vector, so a reference is good
 * only until the next append. Once built, the table does not change, and parameterRanges() keeps
 * pointers into it.
 */
#include "params/description/ParameterDescription.h"

#include <cmath>
#include <numeric>

// The table of every parameter field. Ranges, steps, skews and suffixes are
// those the panel rows use; defaults are those of a new object.

namespace
{
using E = unsigned;
constexpr E kNone = ParameterEffect::none;
constexpr E kSound = ParameterEffect::coefficients;
constexpr E kMapping = ParameterEffect::mapping;
constexpr E kRegion = ParameterEffect::region;
constexpr E kRestart = ParameterEffect::restart;

// Labels run from first to last inclusive, but the stored value is the index from 0: with 1 to 16,
// channel 1 is stored as 0 and channel 16 as 15.
std::vector<std::string> numberedChoices(int first, int last, const std::string& prefix = {})
{
    std::vector<std::string> labels;
    for (int n = first; n <= last; ++n)
        labels.push_back(prefix + std::to_string(n));
    return labels;
}

// The extra first label makes the index equal the cluster number: 0 is no choke, 1 is "Choke
// Cluster 1" and 20 is the last.
std::vector<std::string> chokeClusterChoices()
{
    std::vector<std::string> labels { "No Choke" };
    for (const auto& numbered : numberedChoices(1, 20, "Choke Cluster "))
        labels.push_back(numbered);
    return labels;
}

// Binds a field to a player knob or fader; shownLow: where the knob's span
// starts when the player shows less than the field's range.
ParameterField& knob(ParameterField& f, int id, const char* name, PlayerCurve curve = PlayerCurve::linear,
                     double shownLow = NAN)
{
    // NAN marks that no shownLow was given, since an ordinary number, 0 included, could be a real
    // start. The upper end is the field's maximum, so the range has to be set before this call.
    // The volume passes -60 with a maximum of 12, so the knob's middle stands for -60 + 72 * 0.5 =
    // -24 dB.
    f.player = PlayerControl { PlayerControl::Kind::knob, id, name, curve,
                               std::isnan(shownLow) ? f.minimum : shownLow, f.maximum, {} };
    return f;
}

// Binds a choice field to a player combo box. labels: the items in the
// player's order (the field's own labels unless given); values: the stored
// value of each item (the items' order unless given).
ParameterField& combo(ParameterField& f, int id, const char* name, std::vector<std::string> labels = {},
                      std::vector<int> values = {})
{
    // Reads f.choices, so the labels must already be in the entry; choice() fills them before it
    // returns the reference that is passed here.
    if (labels.empty())
        labels = f.choices;
    if (values.empty())
    {
        values.resize(labels.size());
        std::iota(values.begin(), values.end(), 0);
    }
    f.player = PlayerControl { PlayerControl::Kind::combo, id, name, PlayerCurve::linear, 0.0, 0.0, {} };
    // values is indexed by the label's position, so an explicit list must be at least as long as
    // labels. The velocity curve passes Normal, Weak, Strong with 0, 2, 1: the second item, Weak,
    // stores 2, which is its index among the field's own labels.
    for (size_t i = 0; i < labels.size(); ++i)
        f.player.choices.push_back(PlayerChoice { labels[i], values[i] });
    return f;
}

// Builders that fill the parts every field of a kind shares.
struct Rows
{
    ParameterBlock block;
    std::vector<ParameterField>& out;

    ParameterField& add(const char* name, size_t offset, ParameterType type, const char* label, const char* tooltip,
                        double minimum, double maximum, double step, double defaultValue, E effects)
    {
        // The values follow the order of ParameterField's members, so moving a member there means
        // moving its value here. Members after effects keep their initialisers: no reset mark, no
        // loading mark, no unit and no player control.
        out.push_back(ParameterField { block, name, offset, type, label, tooltip, minimum, maximum, step, 1.0,
                                       defaultValue, "", {}, effects });
        return out.back();
    }
    ParameterField& integer(const char* name, size_t offset, const char* label, const char* tooltip, double minimum,
                            double maximum, double step, double defaultValue, E effects)
    {
        return add(name, offset, ParameterType::int32, label, tooltip, minimum, maximum, step, defaultValue, effects);
    }
    ParameterField& real(const char* name, size_t offset, const char* label, const char* tooltip, double minimum,
                         double maximum, double step, double defaultValue, E effects, const char* suffix = "",
                         double skew = 1.0)
    {
        auto& f = add(name, offset, ParameterType::float32, label, tooltip, minimum, maximum, step, defaultValue,
                      effects);
        f.suffix = suffix;
        f.skew = skew;
        return f;
    }
    ParameterField& flag(const char* name, size_t offset, const char* label, const char* tooltip, double defaultValue,
                         E effects)
    {
        // The range 0 .. 1 lets a flag go through the same checks as an integer:
        // parseParameterValue refuses 2 as out of range and 0.5 as not whole.
        return add(name, offset, ParameterType::flag, label, tooltip, 0, 1, 1, defaultValue, effects);
    }
    ParameterField& choice(const char* name, size_t offset, const char* label, const char* tooltip,
                           std::vector<std::string> labels, double defaultValue, E effects)
    {
        // Counted before the labels are moved away below. Three labels give the maximum 2, the
        // last valid index; an empty list would give -1, so at least one label is needed.
        const double last = static_cast<double>(labels.size()) - 1.0;
        auto& f = add(name, offset, ParameterType::choice, label, tooltip, 0, last, 1, defaultValue, effects);
        f.choices = std::move(labels);
        return f;
    }
    ParameterField& position(const char* name, size_t offset, const char* label, const char* tooltip)
    {
        // A sample's length is not known here, so the maximum is left at 0 and lastFrameMaximum
        // tells parseParameterValue to compare with the last frame it is given. A sample of 44100
        // frames then accepts 0 .. 44099.
        auto& f = add(name, offset, ParameterType::uint64, label, tooltip, 0, 0, 1, 0, kRegion);
        f.lastFrameMaximum = true;
        return f;
    }
};

// Expands to two arguments, the member's name as text and its byte offset, so the two cannot drift
// apart and a misspelt member does not compile.
#define AT(Block, member) #member, offsetof(Block, member)

void describeInstrument(std::vector<ParameterField>& out)
{
    Rows r { ParameterBlock::instrument, out };
    const char* const buffer = "Disk streaming buffer size (need restart)";
    const char* const precision = "32 bit or 16 bit internal precision (need restart)";
    const char* const streaming = "Disk streaming or memory (need restart)";
    const char* const voices = "Max polyphony (need restart)";
    const std::vector<std::string> precisions { "32 bit", "16 bit" };

    // The active field repeats its setting's range and default, and its empty label keeps it out
    // of the panel. Buffer size, precision, disk streaming and voice count all come as such a
    // pair.
    r.integer(AT(InstrumentParams, activeBufferSize), "", buffer, 22050, 88200, 10, 44100, kRestart).setByLoading = true;
    r.integer(AT(InstrumentParams, bufferSize), "Buffer Size*", buffer, 22050, 88200, 10, 44100, kRestart);
    r.choice(AT(InstrumentParams, activePrecision), "", precision, precisions, 1, kRestart).setByLoading = true;
    r.choice(AT(InstrumentParams, precision), "Precision*", precision, precisions, 1, kRestart);
    r.flag(AT(InstrumentParams, activeDiskStreaming), "", streaming, 1, kRestart).setByLoading = true;
    r.flag(AT(InstrumentParams, diskStreaming), "DFD*", streaming, 1, kRestart);
    r.integer(AT(InstrumentParams, activeMaxVoices), "", voices, 8, 128, 1, 32, kRestart).setByLoading = true;
    r.integer(AT(InstrumentParams, maxVoices), "Max Voice*", voices, 8, 128, 1, 32, kRestart);
    // combo returns the entry it was given, so the mark set at the end of the statement lands on
    // the field that choice() appended. The default 2 is the index of "High".
    combo(r.choice(AT(InstrumentParams, resampleQuality), "Resample", "Resample quality", { "Low", "Mid", "High" }, 2,
                   kNone),
          1, "Resample quality")
        .resetByNewInstrument = true;
    // The player lists the curves from the weakest response to the strongest.
    combo(r.choice(AT(InstrumentParams, velocityCurve), "Vel. Curve", "Velocity Curve", { "Normal", "Strong", "Weak" },
                   0, kNone),
          2, "Velocity curve", { "Normal", "Weak", "Strong" }, { 0, 2, 1 });
    // The player's shorter labels come without values, so they must keep the order of the field's
    // own: Poly is 0, Mono 1 and Legato 2.
    combo(r.choice(AT(InstrumentParams, voiceMode), "Voice Mode", "Voice Mode", { "Polyphony", "Monophony", "Legato" },
                   0, kNone),
          3, "Voice mode", { "Poly", "Mono", "Legato" });
    // On the squared curve the knob's middle gives 1000 * 0.5^2 = 250 ms, so half of the travel
    // covers the lowest quarter of the range.
    knob(r.real(AT(InstrumentParams, glideTime), "Glide Time", "Glide time in ms for legato and mono mode", 0, 1000, 1,
                0, kNone, "", 0.2),
         1, "Glide time", PlayerCurve::squared)
        .unit = "ms";
    // The player's knob spans -60 .. 12 dB, its lowest position silence.
    knob(r.real(AT(InstrumentParams, volume), "Volume", "how loud?", -144, 12, 0.1, 0, kSound, " dB", 2.0), 2, "Gain",
         PlayerCurve::decibels, -60)
        .resetByNewInstrument = true;
    knob(r.real(AT(InstrumentParams, pan), "Pan", "left or right?", -1, 1, 0.001, 0, kSound), 3, "Pan");
    combo(r.choice(AT(InstrumentParams, lfoType), "LFO Type", "LFO Waveform",
                   { "Triangle", "Sin", "Saw", "Square", "Exponent" }, 0, kSound),
          4, "LFO waveform")
        .resetByNewInstrument = true;
    combo(r.choice(AT(InstrumentParams, lfoDestination), "LFO Dest.", "LFO Destination",
                   { "None", "Pitch", "Expression", "Pan" }, 1, kNone),
          5, "LFO destination")
        .resetByNewInstrument = true;
    combo(r.choice(AT(InstrumentParams, lfoSource), "LFO Source", "LFO Depth Control",
                   { "None", "Mod Wheel", "After Touch", "Velocity" }, 1, kNone),
          6, "LFO source")
        .resetByNewInstrument = true;
    knob(r.real(AT(InstrumentParams, lfoRate), "LFO Rate", "LFO Rate", 0.001, 20, 0.001, 3.0, kSound, "Hz", 0.5), 4,
         "LFO rate", PlayerCurve::squared)
        .resetByNewInstrument = true;
    // Read as it is while notes play: nothing is derived from it.
    knob(r.real(AT(InstrumentParams, lfoDepth), "LFO Depth", "LFO Depth", 0, 1, 0.001, 0, kNone), 5, "LFO depth")
        .resetByNewInstrument = true;
    knob(r.real(AT(InstrumentParams, reverbAmount), "Reverb", "Reverb amount", 0, 1, 0.001, 0, kSound), 6, "Reverb");
    const char* const ampRange = "The amplitude range in dB which velocity curve will modulate in";
    // Each builder's result is used before the next field is added: adding
    // may move the fields.
    const auto ampEnd = [](ParameterField& end) {
        end.resetByNewInstrument = true;
        end.unit = "dB";
    };
    // The two ends share label, tooltip and limits, and the defaults -48 and 0 put low below high.
    // A field's own range does not express that order; parameterRanges() tells which two fields
    // belong together.
    ampEnd(knob(r.integer(AT(InstrumentParams, ampRangeLow), "Amp Range", ampRange, -60, 0, 1, -48, kNone), 7,
                "Amplitude range low"));
    ampEnd(knob(r.integer(AT(InstrumentParams, ampRangeHigh), "Amp Range", ampRange, -60, 0, 1, 0, kNone), 8,
                "Amplitude range high"));
    combo(r.choice(AT(InstrumentParams, filterType), "Filter Type", "Type of Filter",
                   { "None", "Low Pass", "High Pass" }, 0, kSound),
          7, "Filter type");
    knob(r.real(AT(InstrumentParams, filterCutoff), "Filter Cutoff", "Filter Frequency", 0, 1, 0.001, 0, kSound, "",
                0.2),
         10, "Filter cutoff frequency");
    // The only uint32 field, so it goes through add() directly instead of a builder of its own.
    // Its maximum is 2^32 - 1, which a double holds exactly, and the empty label keeps it out of
    // the panel.
    r.add(AT(InstrumentParams, themeColour), ParameterType::uint32, "", "Colour of the player panel (ARGB, 0 = none)", 0,
          4294967295.0, 1, 0, kNone);
    r.flag(AT(InstrumentParams, outputLimiting), "Output Limiting", "Clip the audio output if it is out of range", 1,
           kNone)
        .resetByNewInstrument = true;
}

void describeGroup(std::vector<ParameterField>& out)
{
    Rows r { ParameterBlock::group, out };
    combo(r.choice(AT(GroupParams, selectionMode), "Selection", "How should this group being selected",
                   { "Always Selected", "MIDI Channel", "Note (Key Switch)", "Controller (CC)", "Program Change",
                     "Manual Select by Users" },
                   0, kMapping),
          100, "Group selection type", { "Always", "Channel", "Note", "Controller", "Program", "Manual" });
    r.choice(AT(GroupParams, selectChannel), "- MIDI Ch.", "MIDI Channel to select this group", numberedChoices(1, 16),
             0, kMapping);
    r.integer(AT(GroupParams, selectKey), "- Key Switch", "MIDI Note to select this group", 0, 127, 1, 0, kNone);
    r.integer(AT(GroupParams, selectController), "- CC#",
              "Controller# to select this group if Selection is set to controller", 0, 127, 1, 1, kMapping);
    r.integer(AT(GroupParams, selectControllerLow), "- CC Range", "Controller range to select this group", 0, 127, 1,
              0, kMapping);
    r.integer(AT(GroupParams, selectControllerHigh), "- CC Range", "Controller range to select this group", 0, 127, 1,
              0, kMapping);
    r.integer(AT(GroupParams, selectProgram), "- Program#",
              "Program# to select this group if Selection is set to program", 0, 127, 1, 0, kNone);
    combo(r.choice(AT(GroupParams, overlapMode), "Overlap",
                   "How should overlapped samples in this group being triggered",
                   { "Stack Trigger", "Round Robin Trigger", "Random Robin Trigger", "Total Random Trigger" }, 0,
                   kMapping),
          101, "Group overlap trigger type", { "Stack", "Round Robin", "Random Robin", "Total Random" });
    // The knob runs linearly over 0 .. 2, so its middle position is the default of 1. The same
    // holds for the three factors below.
    knob(r.real(AT(GroupParams, attackFactor), "Attack", "Group Attack Factor", 0, 2, 0.01, 1, kSound), 101, "Attack");
    knob(r.real(AT(GroupParams, decayFactor), "Decay", "Group Decay Factor", 0, 2, 0.01, 1, kSound), 102, "Decay");
    knob(r.real(AT(GroupParams, sustainFactor), "Sustain", "Group Sustain Factor", 0, 2, 0.01, 1, kSound), 103,
         "Sustain");
    knob(r.real(AT(GroupParams, releaseFactor), "Release", "Group Release Factor", 0, 2, 0.01, 1, kSound), 104,
         "Release");
    // Defaults of 0 and 127 let a new group cover the full key range, and its velocity range
    // likewise. In the sample block both ends default to 0.
    r.integer(AT(GroupParams, keyLow), "Key Range", "Note range", 0, 127, 1, 0, kMapping);
    r.integer(AT(GroupParams, keyHigh), "Key Range", "Note range", 0, 127, 1, 127, kMapping);
    // The high end comes before the low end here, unlike the keys, because entries follow the
    // members' offsets. Code that needs the pair takes it from parameterRanges(), which names both
    // ends, and does not rely on neighbouring entries.
    r.integer(AT(GroupParams, velocityHigh), "Vel. Range", "Velocity range", 0, 127, 1, 127, kMapping);
    r.integer(AT(GroupParams, velocityLow), "Vel. Range", "Velocity range", 0, 127, 1, 0, kMapping);
    r.flag(AT(GroupParams, releaseTrigger), "Release Trigger", "This group should be triggered upon note off messages",
           0, kMapping);
    // The squared curve leaves much of the travel to short durations: position 0.1 gives 25000 *
    // 0.01 = 250 ms, position 1 the full 25 seconds.
    knob(r.real(AT(GroupParams, releaseTriggerDecay), "RT Decay",
                "The note duration (ms) that should decay release trigger velocity to 0", 0, 25000, 1, 0, kNone),
         105, "Release trigger decay", PlayerCurve::squared)
        .unit = "ms";
    knob(r.real(AT(GroupParams, gain), "Gain", "Group Gain", -30, 12, 1, 0, kSound, " dB"), 100, "Gain");
    r.flag(AT(GroupParams, disabled), "Disabled", "This group will never be selected", 0, kMapping);
    combo(r.choice(AT(GroupParams, outputChannel), "Output", "Output Stereo Channel", numberedChoices(1, 16), 0,
                   kMapping),
          102, "Group output stereo channel");
    knob(r.real(AT(GroupParams, pan), "Pan", "left or right?", -1, 1, 0.001, 0, kSound), 106, "Pan");
    // The panel toggles this field through its owner and not through a field binding, unlike the
    // other group flags.
    r.flag(AT(GroupParams, active), "Status",
           "Indicate if this group is currently selected (same as right click on the tab)", 0, kNone);
}

void describeSample(std::vector<ParameterField>& out)
{
    // No sample field is bound to a knob or combo box, so lookups by player id find only
    // instrument and group fields.
    Rows r { ParameterBlock::sample, out };
    r.integer(AT(SampleParams, rootKey), "Root Note", "The original key of this sample", 0, 127, 1, 0, kNone);
    r.integer(AT(SampleParams, keyLow), "Key Range", "Note range", 0, 127, 1, 0, kMapping);
    r.integer(AT(SampleParams, keyHigh), "Key Range", "Note range", 0, 127, 1, 0, kMapping);
    r.integer(AT(SampleParams, velocityHigh), "Vel. Range", "Velocity range", 0, 127, 1, 0, kMapping);
    r.integer(AT(SampleParams, velocityLow), "Vel. Range", "Velocity range", 0, 127, 1, 0, kMapping);
    r.choice(AT(SampleParams, loopMode), "Loop Mode", "Should this sample be looped or not?",
             { "No Loop", "One Shot", "Loop Until End" }, 0, kRegion);
    r.position(AT(SampleParams, sampleStart), "Sample Start", "Where to start playing");
    r.position(AT(SampleParams, sampleEnd), "Sample End", "Where to stop playing");
    r.position(AT(SampleParams, loopStart), "Loop Start", "Where to start looping");
    r.position(AT(SampleParams, loopEnd), "Loop End", "Where to stop looping");
    r.real(AT(SampleParams, gain), "Gain", "how loud?", -30, 12, 0.1, 0, kSound, " dB");
    r.real(AT(SampleParams, pan), "Pan", "left or right?", -1, 1, 0.001, 0, kSound);
    r.real(AT(SampleParams, attackTime), "Attack", "Attack Time", 0, 10000, 1, 0, kSound, " ms");
    r.real(AT(SampleParams, decayTime), "Decay", "Decay Time", 0, 10000, 1, 0, kSound, " ms");
    r.real(AT(SampleParams, sustainLevel), "Sustain", "Sustain Level", -30, 0, 0.1, 0, kSound, " dB");
    r.real(AT(SampleParams, releaseTime), "Release", "Release Time", 0, 10000, 1, 100, kSound, " ms");
    r.real(AT(SampleParams, fineTune), "Tune", "Microtune", -100, 100, 1, 0, kSound, " cent");
    r.flag(AT(SampleParams, staticPitch), "Static Pitch", "Constant Pitch", 0, kMapping);
    r.flag(AT(SampleParams, staticVelocity), "Static Vel.", "Constant Velocity", 0, kMapping);
    r.choice(AT(SampleParams, chokeCluster), "Choke Cluster", "Exclusive Sample Cluster", chokeClusterChoices(), 0,
             kRegion);
}

#undef AT

std::vector<ParameterField> describeAll()
{
    // The calls run in the order of ParameterBlock, which gives the table its block order. None of
    // them may look a field up through parameterFields(): that static is still being initialised
    // while they run, and entering it again is undefined behaviour.
    std::vector<ParameterField> fields;
    describeInstrument(fields);
    describeGroup(fields);
    describeSample(fields);
    return fields;
}
} // namespace

const std::vector<ParameterField>& parameterFields()
{
    // The language runs this initialiser once, even when several threads make the first call
    // together. The vector is const afterwards, so addresses of its fields can be kept and
    // compared, as rangeOf does for the panels.
    static const std::vector<ParameterField> fields = describeAll();
    return fields;
}

namespace
{
// Built when the program starts, so that a field looked up on the audio
// thread (a controller's) is never built there.
[[maybe_unused]] const std::vector<ParameterField>& builtAtStart = parameterFields();
} // namespace

const std::vector<ParameterRange>& parameterRanges()
{
    // Built on the first call. The lookups inside go through parameterFields(), which finishes the
    // field table first if needed, so the pointers refer to complete entries.
    static const std::vector<ParameterRange> ranges = [] {
        const auto pair = [](auto low, auto high) {
            return ParameterRange { &parameterField(low), &parameterField(high) };
        };
        // A new pair of low and high fields has to be listed here before a panel can show it as a
        // range row, since rangeOf throws for a low member it does not find.
        return std::vector<ParameterRange> {
            pair(&InstrumentParams::ampRangeLow, &InstrumentParams::ampRangeHigh),
            pair(&GroupParams::selectControllerLow, &GroupParams::selectControllerHigh),
            pair(&GroupParams::keyLow, &GroupParams::keyHigh),
            pair(&GroupParams::velocityLow, &GroupParams::velocityHigh),
            pair(&SampleParams::keyLow, &SampleParams::keyHigh),
            pair(&SampleParams::velocityLow, &SampleParams::velocityHigh),
        };
    }();
    return ranges;
}
