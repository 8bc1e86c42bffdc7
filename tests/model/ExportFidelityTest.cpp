// What a format cannot carry is written as closely as it can be and named in
// the fidelity report.
#include "model/InstrumentExport.h"
#include "model/SampleAudioRead.h"
#include "support/EngineTestKit.h"
#include "support/ExportInstruments.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Aspect = ExportFidelity::Aspect;

struct FidelityCase
{
    const char* what;
    std::function<void(MInstrument&)> change; // applied to the key-switched instrument
    ExportFormat format;
    Aspect aspect;
    std::string noted;   // words of the note
    std::string written; // words of the exported file ("" : none checked)
};

MGroup& group(MInstrument& instrument, size_t index)
{
    return *instrument.groups[index];
}

const std::vector<FidelityCase> kCases {
    { "reverb", [](MInstrument& i) { i.params.reverbAmount = 0.4f; }, ExportFormat::sfz, Aspect::leftOut,
      "instrument: the reverb is not written", "" },
    { "mono voice mode", [](MInstrument& i) { i.params.voiceMode = 1; }, ExportFormat::decentSampler, Aspect::leftOut,
      "voice mode Monophony and its glide are not written", "" },
    { "disabled group", [](MInstrument& i) { group(i, 1).params.disabled = 1; }, ExportFormat::sfz, Aspect::leftOut,
      "group \"Staccato\": disabled: not written", "" },
    { "silenced group", [](MInstrument& i) { group(i, 1).params.gain = -30.0f; }, ExportFormat::decentSampler,
      Aspect::leftOut, "group \"Staccato\": silenced: not written", "" },
    { "second output", [](MInstrument& i) { group(i, 0).params.outputChannel = 2; }, ExportFormat::sfz, Aspect::leftOut,
      "group \"Sustain\": plays through output 3", "" },
    { "sample outside its group's keys",
      [](MInstrument& i) { group(i, 0).params.keyHigh = 50; }, ExportFormat::sfz, Aspect::leftOut,
      "group \"Sustain\", sample tone_b.wav: outside the group's key or velocity range", "hikey=50" },
    { "controller selection as SFZ",
      [](MInstrument& i) {
          GroupParams& g = group(i, 1).params;
          g.selectionMode = 3, g.selectController = 1, g.selectControllerLow = 64, g.selectControllerHigh = 127;
      },
      ExportFormat::sfz, Aspect::selection, "selected by a controller: written as locc/hicc", "locc1=64 hicc1=127" },
    { "controller selection as preset",
      [](MInstrument& i) { group(i, 1).params.selectionMode = 3; }, ExportFormat::decentSampler, Aspect::selection,
      "its selection (Controller (CC)) is not written: the group always plays", "" },
    { "channel selection", [](MInstrument& i) { group(i, 1).params.selectionMode = 1, group(i, 1).params.selectChannel = 3; },
      ExportFormat::sfz, Aspect::selection, "selected by MIDI channel", "lochan=4 hichan=4" },
    { "key switch as preset", [](MInstrument&) {}, ExportFormat::decentSampler, Aspect::selection,
      "key switch 25 written as a MIDI note", "<note note=\"25\">" },
    { "random robin as SFZ",
      [](MInstrument& i) {
          group(i, 0).params.overlapMode = 2;
          group(i, 0).samples[1]->params.keyLow = 36;
      },
      ExportFormat::sfz, Aspect::overlap, "random robin written as lorand/hirand", "lorand=0.5 hirand=1" },
    { "uneven round robin",
      [](MInstrument& i) {
          // 36..59 and 60..84 both overlap a third sample, not each other.
          MGroup& g = group(i, 0);
          g.params.overlapMode = 1;
          export_test::addFileSample(i, g, loadedAudioPath(*g.samples[0]), [](SampleParams& p) { p.keyLow = 55, p.keyHigh = 70; });
      },
      ExportFormat::sfz, Aspect::overlap, "samples that overlap only in part", "seq_length=3" },
    { "release decay as preset", [](MInstrument& i) { group(i, 1).params.releaseTrigger = 1, group(i, 1).params.releaseTriggerDecay = 500; },
      ExportFormat::decentSampler, Aspect::releaseTrigger, "the release samples' decay while the note is held is not written",
      "trigger=\"release\"" },
    { "one shot as preset", [](MInstrument& i) { group(i, 1).samples[0]->params.loopMode = 1; },
      ExportFormat::decentSampler, Aspect::loop, "one shot: the format has no one-shot samples", "" },
    { "choke as preset", [](MInstrument&) {}, ExportFormat::decentSampler, Aspect::choke,
      "choke cluster 2 written as tags and silencedByTags", "silencedByTags=\"choke2\"" },
    { "high-pass filter as SFZ",
      [](MInstrument& i) { i.params.filterType = 2, i.params.filterCutoff = 0.5f; }, ExportFormat::sfz,
      Aspect::filter, "its resonance (Q 1) is not written", "fil_type=hpf_2p cutoff=10010" },
    { "velocity curve", [](MInstrument& i) { i.params.velocityCurve = 1, i.params.ampRangeLow = -30; }, ExportFormat::sfz,
      Aspect::velocity, "not the Strong curve over -30 .. 0 dB", "" },
    { "instrument pan", [](MInstrument& i) { i.params.pan = 0.5f; }, ExportFormat::sfz, Aspect::level,
      "the instrument's pan is added to every sample's pan", "pan=25" },
};
} // namespace

TEST(ExportFidelity, ApproximationsAreWrittenAsCloseAsTheyCanBeAndListed)
{
    for (const FidelityCase& c : kCases)
    {
        SCOPED_TRACE(c.what);
        export_test::AudioFolder audio;
        auto instrument = engine_test::makeInstrument();
        export_test::buildKeySwitched(*instrument, audio);
        c.change(*instrument);
        ExportOptions options;
        options.format = c.format;
        ExportResult result;
        std::string error;
        ASSERT_TRUE(exportInstrumentAs(*instrument, audio.native("out"), options, "", result, error)) << error;
        bool found = false;
        for (const ExportFidelity::Note& note : result.fidelity.notes())
            found = found || (note.aspect == c.aspect && (note.place + ": " + note.text).find(c.noted) != std::string::npos);
        EXPECT_TRUE(found) << result.fidelity.text();
        const std::vector<uint8_t> bytes = TempFolder::read(result.filePath);
        const std::string text(bytes.begin(), bytes.end());
        if (!c.written.empty())
        {
            EXPECT_NE(text.find(c.written), std::string::npos) << text;
        }
    }
}

TEST(ExportFidelity, AnInstrumentTheFormatHoldsWholeHasOnlyTheGeneralNotes)
{
    export_test::AudioFolder audio;
    auto instrument = engine_test::makeInstrument();
    export_test::buildRoundRobin(*instrument, audio);
    instrument->params.lfoDestination = 0;
    ExportResult result;
    std::string error;
    ASSERT_TRUE(exportInstrumentAs(*instrument, audio.native("out"), {}, "", result, error)) << error;
    // Only the envelope shape remains: every sample has a static velocity and
    // no pan, and the panel is the default one.
    ASSERT_EQ(result.fidelity.notes().size(), 1u) << result.fidelity.text();
    EXPECT_EQ(result.fidelity.notes()[0].aspect, Aspect::envelope);
}
