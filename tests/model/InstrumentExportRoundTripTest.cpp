// An instrument exported as SFZ or as a DecentSampler preset and read back
// with the importers keeps every field the fidelity report does not name,
// and plays the same.
#include "model/DecentPresetImport.h"
#include "model/GroupCombination.h"
#include "model/InstrumentExport.h"
#include "model/SampleAudioRead.h"
#include "model/SfzImport.h"
#include "model/VXNReader.h"
#include "support/EngineTestKit.h"
#include "support/ExportInstruments.h"

#include "TestLocations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace
{
using Aspect = ExportFidelity::Aspect;
using Build = std::function<bool(MInstrument&, const TempFolder&)>;

struct RoundTripCase
{
    const char* what;
    Build build;
    ExportFormat format;
    // What the format cannot carry for this instrument: the report must name
    // it, and only these fields may come back changed.
    std::set<Aspect> lost;
    // Whether a render of the read-back instrument must match (false where
    // a lost aspect changes which samples sound).
    bool rendersAlike;
};

bool readDemo(MInstrument& instrument, const TempFolder&)
{
    VXNReadOptions options;
    options.memoryMode = true;
    return readVXN(instrument, fromNativePath(VORLA_DEMO_PROJECT), VXNAccept::projectsOnly, options);
}

// An SFZ file written for another player's tests, imported with a tone of
// our own at the path it names (a loop 10..900 in its sampler chunk).
bool importFixture(MInstrument& instrument, const TempFolder& dir, const std::string& file, const std::string& audio)
{
    dir.write(file, TempFolder::read((std::filesystem::path(VORLA_FIXTURES_DIR) / "sfz" / file).string()));
    std::vector<int16_t> tone(1000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * static_cast<double>(i) / 100.0)));
    dir.write(audio, WavBuilder().pcm16(1).data16(tone).sampler(60, { { 10, 900 } }).bytes());
    ImportReport report;
    std::string error;
    return importSfz(instrument, dir.native(file), report, error);
}

const Build kFixtureLoops = [](MInstrument& i, const TempFolder& d)
{ return importFixture(i, d, "looped_regions.sfz", "looped_flute.wav"); };
const Build kFixtureChokes = [](MInstrument& i, const TempFolder& d)
{ return importFixture(i, d, "off_by.sfz", "mono_sample.wav"); };

template <void (*Builder)(MInstrument&, const TempFolder&)> bool built(MInstrument& instrument, const TempFolder& audio)
{
    Builder(instrument, audio);
    return true;
}

const Build kDemoBuild = readDemo;
const Build kKeySwitchedBuild = built<export_test::buildKeySwitched>;
const Build kRoundRobinBuild = built<export_test::buildRoundRobin>;
const Build kLoopedBuild = built<export_test::buildLooped>;

const std::vector<RoundTripCase> kRoundTripCases {
    { "demo as SFZ", kDemoBuild, ExportFormat::sfz, {}, true },
    { "key switches as SFZ", kKeySwitchedBuild, ExportFormat::sfz, {}, true },
    { "round robin as SFZ", kRoundRobinBuild, ExportFormat::sfz, {}, true },
    { "loops as SFZ", kLoopedBuild, ExportFormat::sfz, {}, true },
    { "demo as preset", kDemoBuild, ExportFormat::decentSampler, { Aspect::selection }, false },
    { "key switches as preset", kKeySwitchedBuild, ExportFormat::decentSampler, { Aspect::selection, Aspect::choke }, false },
    { "round robin as preset", kRoundRobinBuild, ExportFormat::decentSampler, {}, true },
    { "loops as preset", kLoopedBuild, ExportFormat::decentSampler,
      { Aspect::releaseTrigger, Aspect::loop, Aspect::pitch, Aspect::filter }, false },
    { "sfizz's looped regions as SFZ", kFixtureLoops, ExportFormat::sfz, {}, true },
    { "sfizz's looped regions as preset", kFixtureLoops, ExportFormat::decentSampler, {}, true },
    { "sfizz's off_by as SFZ", kFixtureChokes, ExportFormat::sfz, {}, true },
    { "sfizz's off_by as preset", kFixtureChokes, ExportFormat::decentSampler, { Aspect::choke }, false },
};

struct Placed
{
    const MGroup* group;
    const MSample* sample;
    size_t groupIndex;
};

// The samples in group order, the groups numbered among those with samples.
std::vector<Placed> samplesOf(const MInstrument& instrument)
{
    std::vector<Placed> all;
    size_t index = 0;
    for (const auto& group : instrument.groups)
    {
        if (group->samples.empty())
            continue;
        for (const auto& sample : group->samples)
            all.push_back({ group.get(), sample.get(), index });
        ++index;
    }
    return all;
}

std::string fileNameOf(const MSample& sample)
{
    const std::string loaded = loadedAudioPath(sample);
    return loaded.substr(loaded.find_last_of('\\') + 1);
}

void compareSamples(const Placed& a, const Placed& b, const MInstrument& original, const MInstrument& back,
                    const std::set<Aspect>& lost, const std::string& context)
{
    const SampleParams& s = a.sample->params;
    const SampleParams& t = b.sample->params;
    EXPECT_EQ(fileNameOf(*a.sample), fileNameOf(*b.sample)) << context;
    EXPECT_EQ(a.groupIndex, b.groupIndex) << context;
    // Keys and velocities as the group lets them play.
    EXPECT_EQ(std::max(s.keyLow, a.group->params.keyLow), t.keyLow) << context;
    EXPECT_EQ(std::min(s.keyHigh, a.group->params.keyHigh), t.keyHigh) << context;
    EXPECT_EQ(std::max(s.velocityLow, a.group->params.velocityLow), t.velocityLow) << context;
    EXPECT_EQ(std::min(s.velocityHigh, a.group->params.velocityHigh), t.velocityHigh) << context;
    // The pitch of every key: whole semitones may move between root and tuning.
    EXPECT_NEAR(s.fineTune - 100.0 * s.rootKey, t.fineTune - 100.0 * t.rootKey, 1e-3) << context;
    EXPECT_EQ(s.sampleStart, t.sampleStart) << context;
    EXPECT_EQ(s.sampleEnd, t.sampleEnd) << context;
    EXPECT_EQ(s.loopStart, t.loopStart) << context;
    EXPECT_EQ(s.loopEnd, t.loopEnd) << context;
    if (!lost.count(Aspect::loop))
    {
        EXPECT_EQ(s.loopMode, t.loopMode) << context;
    }
    // Levels and the envelope as the engine combines them with the group.
    const CombinedSampleValues v = combineWithGroup(a.group->params, s);
    const CombinedSampleValues w = combineWithGroup(b.group->params, t);
    EXPECT_NEAR(original.params.volume + v.gainDb, back.params.volume + w.gainDb, 1e-3) << context;
    EXPECT_NEAR(v.pan, w.pan, 1e-4) << context;
    EXPECT_NEAR(v.attackMs, w.attackMs, 1e-3) << context;
    EXPECT_NEAR(v.decayMs, w.decayMs, 1e-3) << context;
    EXPECT_NEAR(v.sustainDb, w.sustainDb, 1e-3) << context;
    EXPECT_NEAR(v.releaseMs, w.releaseMs, 1e-3) << context;
    EXPECT_EQ(s.staticVelocity, t.staticVelocity) << context;
    if (!lost.count(Aspect::pitch))
    {
        EXPECT_EQ(s.staticPitch, t.staticPitch) << context;
    }
    if (!lost.count(Aspect::choke))
    {
        EXPECT_EQ(s.chokeCluster != 0, t.chokeCluster != 0) << context;
    }
    // Group behaviour.
    const GroupParams& g = a.group->params;
    const GroupParams& h = b.group->params;
    EXPECT_EQ(g.releaseTrigger, h.releaseTrigger) << context;
    if (!lost.count(Aspect::releaseTrigger))
    {
        EXPECT_NEAR(g.releaseTriggerDecay, h.releaseTriggerDecay, 0.01) << context;
    }
    EXPECT_EQ(g.overlapMode, h.overlapMode) << context;
    if (!lost.count(Aspect::selection))
    {
        EXPECT_EQ(g.selectionMode, h.selectionMode) << context;
        EXPECT_EQ(g.selectKey, h.selectKey) << context;
    }
}

// Choke clusters may be renumbered; which samples share one may not change.
void compareChokes(const std::vector<Placed>& a, const std::vector<Placed>& b, const std::string& context)
{
    std::map<int32_t, int32_t> to;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const int32_t from = a[i].sample->params.chokeCluster;
        if (from == 0)
            continue;
        const auto found = to.emplace(from, b[i].sample->params.chokeCluster).first;
        EXPECT_EQ(found->second, b[i].sample->params.chokeCluster) << context << ": sample " << i;
    }
}

struct Event
{
    int frame;
    uint8_t type;
    uint8_t key;
    uint8_t velocity;
};

// Key switches, notes across the ranges, repeated notes for the round robin
// and the random group, notes that choke each other, each released.
const std::vector<Event> kEvents {
    { 0, 0x90, 24, 100 },     { 1000, 0x80, 24, 0 },    { 2048, 0x90, 48, 100 },  { 4096, 0x90, 62, 70 },
    { 8192, 0x90, 76, 110 },  { 12288, 0x80, 48, 0 },   { 14000, 0x80, 62, 0 },   { 16000, 0x80, 76, 0 },
    { 18000, 0x90, 25, 100 }, { 18500, 0x80, 25, 0 },   { 20000, 0x90, 60, 90 },  { 24000, 0x80, 60, 0 },
    { 26000, 0x90, 60, 90 },  { 30000, 0x80, 60, 0 },   { 32000, 0x90, 60, 90 },  { 36000, 0x80, 60, 0 },
    { 38000, 0x90, 85, 100 }, { 42000, 0x80, 85, 0 },   { 44000, 0x90, 86, 100 }, { 48000, 0x80, 86, 0 },
    { 50000, 0x90, 63, 100 }, { 51000, 0x90, 65, 100 }, { 53000, 0x80, 63, 0 },   { 53500, 0x80, 65, 0 },
};

std::vector<float> renderEvents(MInstrument& instrument)
{
    instrument.params.activeMaxVoices = 32;
    instrument.createVoices();
    instrument.setSampleRate(44100.0f);
    instrument.seedRandom(7);
    instrument.updateInstrument();
    constexpr int kBlock = 512, kFrames = 56000;
    std::vector<float> left(kBlock), right(kBlock), out;
    float* channels[] = { left.data(), right.data() };
    size_t next = 0;
    for (int at = 0; at < kFrames; at += kBlock)
    {
        for (; next < kEvents.size() && kEvents[next].frame < at + kBlock; ++next)
            instrument.pushEventAt(kEvents[next].type, 0, kEvents[next].key, kEvents[next].velocity,
                                   static_cast<uint32_t>(kEvents[next].frame - at));
        instrument.render(channels, 2, kBlock);
        for (int i = 0; i < kBlock; ++i)
        {
            out.push_back(left[static_cast<size_t>(i)]);
            out.push_back(right[static_cast<size_t>(i)]);
        }
    }
    return out;
}

using Import = bool (*)(MInstrument&, const std::string&, ImportReport&, std::string&);
} // namespace

TEST(InstrumentExportRoundTrip, ImportersReadBackWhatTheReportDoesNotName)
{
    for (const RoundTripCase& c : kRoundTripCases)
    {
        SCOPED_TRACE(c.what);
        export_test::AudioFolder audio;
        auto original = engine_test::makeInstrument();
        ASSERT_TRUE(c.build(*original, audio));

        ExportOptions options;
        options.format = c.format;
        ExportResult result;
        std::string error;
        ASSERT_TRUE(exportInstrumentAs(*original, audio.native("out"), options, "", result, error)) << error;
        for (Aspect aspect : c.lost)
            EXPECT_TRUE(result.fidelity.lists(aspect)) << "aspect " << static_cast<int>(aspect) << "\n"
                                                        << result.fidelity.text();
        const std::vector<uint8_t> report = TempFolder::read(result.reportPath);
        EXPECT_EQ(std::string(report.begin(), report.end()),
                  result.fidelity.reportFileText(result.filePath.substr(result.filePath.rfind('/') + 1)));

        auto back = engine_test::makeInstrument();
        ImportReport notes;
        const Import import = c.format == ExportFormat::sfz ? importSfz : importDecentPreset;
        ASSERT_TRUE(import(*back, result.filePath, notes, error)) << error;

        const std::vector<Placed> a = samplesOf(*original), b = samplesOf(*back);
        ASSERT_EQ(a.size(), b.size()) << notes.text();
        for (size_t i = 0; i < a.size(); ++i)
            compareSamples(a[i], b[i], *original, *back, c.lost, std::string(c.what) + ": sample " + std::to_string(i));
        if (!c.lost.count(Aspect::choke))
            compareChokes(a, b, c.what);
        if (!c.lost.count(Aspect::filter))
        {
            EXPECT_EQ(original->params.filterType, back->params.filterType);
            if (original->params.filterType != 0)
            {
                EXPECT_NEAR(original->params.filterCutoff, back->params.filterCutoff, 1e-4);
            }
        }
        if (c.rendersAlike)
        {
            const std::vector<float> x = renderEvents(*original), y = renderEvents(*back);
            ASSERT_EQ(x.size(), y.size());
            float peak = 0.0f, worst = 0.0f;
            for (size_t i = 0; i < x.size(); ++i)
            {
                peak = std::max(peak, std::abs(x[i]));
                worst = std::max(worst, std::abs(x[i] - y[i]));
            }
            EXPECT_GT(peak, 0.05f);
            EXPECT_LT(worst, 1e-3f * peak);
        }
    }
}
