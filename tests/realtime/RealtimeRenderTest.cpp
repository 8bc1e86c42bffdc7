#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Built only with the real-time sanitizer: render is marked non-blocking, so
// any lock, allocation, file or thread call beneath it ends the program with
// a report. Each test drives one kind of work through render; the test
// passes when the program survives it.
//
// More sources of voices (for example disk-streaming voices) belong here as
// further scenes: build the instrument, queue their events, call playScene.

using namespace engine_test;

namespace
{
constexpr int kBlock = 256;

struct Scene
{
    int voiceMode = kPolyphony;
    int quality = 2;
    bool sixteenBit = true;
    bool stereo = true;
};

// A pad group (looped, choke cluster 1 on the upper keys), a one-shot group
// and a release-trigger group, with filter, reverb and LFO vibrato.
std::unique_ptr<MInstrument> makeSceneInstrument(const Scene& scene)
{
    auto instrument = makeInstrument(scene.sixteenBit, 8); // few voices: notes steal
    InstrumentParams& p = instrument->params;
    p.voiceMode = scene.voiceMode;
    p.glideTime = scene.voiceMode == kPolyphony ? 0.0f : 30.0f;
    p.resampleQuality = scene.quality;
    p.filterType = kFilterLowPass;
    p.filterCutoff = 0.3f;
    p.reverbAmount = 0.2f;
    p.lfoDestination = 1;
    p.lfoRate = 5.0f;
    p.outputLimiting = 1;
    instrument->updateInstrument();

    const auto left = sine(20000, 220.0);
    const auto right = sine(20000, 330.0);
    const std::vector<float>* second = scene.stereo ? &right : nullptr;

    SampleSetup pad;
    pad.keyHigh = 71;
    pad.loopMode = kLoopUntilEnd;
    pad.attackMs = 5.0f;
    pad.decayMs = 20.0f;
    pad.sustainDb = -6.0f;
    pad.releaseMs = 30.0f;
    pad.staticVelocity = false;
    MGroup& main = *instrument->groups.front();
    MSample* padSample = addSample(*instrument, main, left, pad, second);
    padSample->params.loopStart = 2000;
    padSample->params.loopEnd = 18000;

    SampleSetup choked = pad;
    choked.keyLow = 72;
    choked.keyHigh = 127;
    MSample* chokedSample = addSample(*instrument, main, left, choked, second);
    chokedSample->params.chokeCluster = 1;

    MGroup* hits = instrument->addGroup("Hits");
    instrument->activateGroup(hits);
    SampleSetup hit;
    hit.loopMode = kOneShot;
    hit.releaseMs = 0.0f;
    addSample(*instrument, *hits, sine(3000, 880.0), hit, nullptr);

    MGroup* tails = instrument->addGroup("Release");
    instrument->activateGroup(tails);
    tails->params.releaseTrigger = 1;
    SampleSetup tail;
    tail.releaseMs = 10.0f;
    addSample(*instrument, *tails, sine(4000, 440.0), tail, second);
    return instrument;
}

void renderBlocks(MInstrument& instrument, int blocks)
{
    std::vector<float> left(kBlock), right(kBlock);
    float* out[2] = { left.data(), right.data() };
    for (int i = 0; i < blocks; ++i)
        instrument.render(out, 2, kBlock);
}

void bend(MInstrument& instrument, int value, uint32_t frame)
{
    instrument.pushEventAt(0xE0, 0, static_cast<uint8_t>(value & 0x7F), static_cast<uint8_t>(value >> 7), frame);
}

// Notes beyond the pool (stealing, and notes waiting for a stolen voice),
// chords, the sustain pedal, controllers, bend, note-offs that start
// release-trigger samples, and the all-notes and reset controllers.
void playScene(MInstrument& instrument)
{
    for (int round = 0; round < 3; ++round)
    {
        for (int k = 0; k < 14; ++k)
            noteOn(instrument, 48 + 3 * k, 40 + 6 * k, 0, static_cast<uint32_t>(k * 17));
        controller(instrument, 1, 90, 0, 40); // mod wheel: vibrato depth
        bend(instrument, 16383, 100);
        renderBlocks(instrument, 8);

        controller(instrument, 64, 127); // sustain pedal down
        for (int k = 0; k < 14; k += 2)
            noteOff(instrument, 48 + 3 * k, 0, static_cast<uint32_t>(k * 5));
        noteOn(instrument, 80, 100, 0, 10); // choke cluster: cuts its own voice
        noteOn(instrument, 80, 120, 0, 200);
        bend(instrument, 0, 30);
        controller(instrument, 7, 64, 0, 50);
        controller(instrument, 10, 20, 0, 60);
        controller(instrument, 74, 30, 0, 70);
        controller(instrument, 91, 50, 0, 80);
        renderBlocks(instrument, 6);

        controller(instrument, 64, 0); // pedal up: held voices release
        for (int k = 1; k < 14; k += 2)
            noteOff(instrument, 48 + 3 * k);
        bend(instrument, 8192, 0);
        renderBlocks(instrument, 10);

        controller(instrument, 120, 0, 0, 3); // all sound off
        noteOn(instrument, 60);
        controller(instrument, 123, 0, 0, 100); // all notes off
        controller(instrument, 121, 0, 0, 120); // reset controllers
        renderBlocks(instrument, 20);
    }
}

class RealtimeRender : public ::testing::TestWithParam<Scene>
{
};

TEST_P(RealtimeRender, SceneRendersWithoutBlockingCalls)
{
    auto instrument = makeSceneInstrument(GetParam());
    playScene(*instrument);
    // Something was played: the scene reached the voices.
    noteOn(*instrument, 60, 127);
    EXPECT_GT(peak(render(*instrument, 2048, 2, kBlock).left()), 0.0f);
}

std::string sceneName(const ::testing::TestParamInfo<Scene>& info)
{
    static const char* const kModes[] = { "Polyphony", "Monophony", "Legato" };
    const Scene& s = info.param;
    return std::string(kModes[s.voiceMode]) + "Quality" + std::to_string(s.quality) +
           (s.sixteenBit ? "Int16" : "Float") + (s.stereo ? "Stereo" : "Mono");
}

INSTANTIATE_TEST_SUITE_P(Modes, RealtimeRender,
                         ::testing::Values(Scene { kPolyphony, 2, true, true }, Scene { kPolyphony, 0, false, true },
                                           Scene { kPolyphony, 1, true, false }, Scene { kMonophony, 2, true, true },
                                           Scene { kLegato, 1, false, true }),
                         sceneName);

TEST(RealtimeRender, BusyAndStructureEditBlocksStaySilentWithoutLocking)
{
    auto instrument = makeSceneInstrument({});
    noteOn(*instrument, 60);
    renderBlocks(*instrument, 2);
    instrument->setBusy(true);
    renderBlocks(*instrument, 2);
    instrument->setBusy(false);
    {
        MInstrument::StructureEdit edit(*instrument);
        renderBlocks(*instrument, 2);
    }
    renderBlocks(*instrument, 2);
    EXPECT_FALSE(playingVoices(*instrument).empty());
}

// The sanitizer is really active in this build: an allocation beneath a
// non-blocking function ends the program.
int* allocateInRealtimeContext() VORLA_NONBLOCKING
{
    return new int(42);
}

TEST(RealtimeRenderDeathTest, AllocationBeneathNonBlockingCodeIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            int* value = allocateInRealtimeContext();
            delete value;
            std::exit(0);
        },
        "RealtimeSanitizer");
}
} // namespace
