// An imported instrument plays its regions at the keys, levels, pitches and
// loops the file gave them.
#include "model/SfzImport.h"
#include "support/EngineTestKit.h"
#include "support/ImportFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A 441 Hz sine of 44 whole periods, so a loop over all of it is seamless.
std::vector<uint8_t> toneWav()
{
    std::vector<int16_t> values(4400);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * M_PI * 441.0 * static_cast<double>(i) / 44100.0)));
    return WavBuilder().pcm16(1).data16(values).bytes();
}

// One note and what must be heard of it; each row is played on an instrument of its own.
struct Played
{
    int key;
    int velocity;
    double hz;         // 0: silent
    double levelDb;    // relative to the loud region's root
    bool soundsLater;  // still sounding after the file's 0.1 s have passed
};
} // namespace

TEST(ImportRender, RegionsPlayAtTheirKeysLevelsAndLoops)
{
    TempFolder dir;
    dir.write("tone.wav", toneWav());
    // With amp_veltrack=0 velocity doesn't change the level, so the rows can use different
    // velocities and still be compared by volume alone. Only the second region loops.
    const std::string sfz = "<group> amp_veltrack=0 ampeg_release=0.01\n"
                            "<region> sample=tone.wav lokey=48 hikey=59 pitch_keycenter=48 volume=-12\n"
                            "<region> sample=tone.wav lokey=60 hikey=72 pitch_keycenter=60 loop_mode=loop_continuous\n";
    dir.write("two.sfz", std::vector<uint8_t>(sfz.begin(), sfz.end()));

    // The first row must sound at the loud region's root, because its peak becomes the reference
    // for the rest. Key 72 is an octave above root 60, hence 882 Hz; key 55 is 7 semitones above
    // root 48. Keys 47 and 73 lie just outside the regions.
    const std::vector<Played> table {
        { 60, 100, 441.0, 0.0, true },
        { 72, 30, 882.0, 0.0, true },
        { 48, 127, 441.0, -12.0, false },
        { 55, 64, 441.0 * std::pow(2.0, 7.0 / 12.0), -12.0, false },
        { 47, 100, 0.0, 0.0, false },
        { 73, 100, 0.0, 0.0, false },
    };
    double reference = 0.0;
    for (const Played& p : table)
    {
        auto instrument = engine_test::makeInstrument();
        ImportReport report;
        std::string error;
        ASSERT_TRUE(importSfz(*instrument, dir.native("two.sfz"), report, error)) << error;
        engine_test::noteOn(*instrument, p.key, p.velocity);
        const auto out = engine_test::render(*instrument, 44100 / 2);
        // From 10 ms to 90 ms: past the onset, and before the 4400 frames run out at the root key.
        const float early = engine_test::peak(out.left(), 441, 3969);
        // From 0.3 s to 0.5 s an unlooped tone has long ended, so a peak here can only come from
        // the loop.
        const float late = engine_test::peak(out.left(), 13230, 22050);
        if (p.hz == 0.0)
        {
            EXPECT_EQ(early, 0.0f) << "key " << p.key;
            // A silent row has no pitch or level to measure, and its zero peak must not reach the
            // logarithm below.
            continue;
        }
        if (reference == 0.0)
            reference = early;
        EXPECT_NEAR(engine_test::measureFrequency(std::vector<float>(out.left().begin(), out.left().begin() + 3969), 441),
                    p.hz, p.hz * 0.01)
            << "key " << p.key;
        EXPECT_NEAR(20.0 * std::log10(early / reference), p.levelDb, 0.3) << "key " << p.key;
        EXPECT_EQ(late > 0.5f * early, p.soundsLater) << "key " << p.key;
    }
}
