// Runs the command-line tool as a user would and checks its output files.
#include "model/MInstrument.h"
#include "model/MSample.h"
#include "model/VXNWriter.h"
#include "support/JsonText.h"
#include "support/ExsBuilder.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>

namespace
{
// Writes the same value to both channels, with a peak of 8000, about a quarter of full scale. The
// default root key of -1 leaves the sampler data out, so the tool has to choose a root itself; the
// test is >= 0 because 0 is a valid MIDI key.
std::vector<uint8_t> sineWav(int frames, double hz, int rootKey = -1)
{
    std::vector<int16_t> values;
    for (int i = 0; i < frames; ++i)
    {
        // hz is a double, so the product and the division by the 44100 Hz rate are floating point
        // throughout.
        const auto v = static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * M_PI * hz * i / 44100.0)));
        values.push_back(v);
        values.push_back(v);
    }
    WavBuilder wav;
    wav.pcm16(2);
    if (rootKey >= 0)
        wav.sampler(static_cast<uint32_t>(rootKey), {});
    return wav.data16(values).bytes();
}

// The same sine as 32-bit float frames (read through the framework's decoder).
std::vector<uint8_t> sineFloatWav(int frames, double hz)
{
    // Samples are stored as raw bit patterns, copied with memcpy because reading a float through
    // an integer pointer is undefined. Each pattern is appended twice, once per channel.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < frames; ++i)
    {
        const auto v = static_cast<float>(0.25 * std::sin(2.0 * M_PI * hz * i / 44100.0));
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof(bits));
        for (int channel = 0; channel < 2; ++channel)
            WavBuilder::put32(bytes, bits);
    }
    // Format tag 3 is IEEE float in the WAV standard. No sampler data is written, so this file
    // states no root key.
    return WavBuilder().format(3, 2, 44100, 32).data(bytes).bytes();
}

// A type 0 MIDI file: one note from tick 0 to tick 480 at 120 bpm (0.5 s).
std::vector<uint8_t> oneNoteMidi(uint8_t key)
{
    // Each event follows its delta time. 0x83 0x60 is a variable-length number: 3 * 128 + 96 = 480
    // ticks. The last four bytes are the end-of-track event with a delta of 0.
    const uint8_t events[] = { 0x00, 0x90, key, 100, 0x83, 0x60, 0x80, key, 0, 0x00, 0xFF, 0x2F, 0x00 };
    // 0x01 0xE0 is 480 ticks per quarter note. With no tempo event the MIDI default of 120 bpm
    // holds, so 480 ticks last 0.5 s. The 13 event bytes fit in the last byte of the track length.
    const uint8_t header[] = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                               'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(sizeof(events)) };
    std::vector<uint8_t> f(sizeof(header) + sizeof(events));
    std::copy(std::begin(header), std::end(header), f.begin());
    std::copy(std::begin(events), std::end(events), f.begin() + sizeof(header));
    return f;
}

// notes keys from first on, all started at once and held for a quarter of a
// second.
std::vector<uint8_t> chordMidi(uint8_t first, int notes)
{
    // The caller must keep first + notes - 1 within 127, the highest MIDI key; the chord used
    // below runs from 40 to 79.
    std::vector<uint8_t> events;
    for (int i = 0; i < notes; ++i)
        events.insert(events.end(), { 0x00, 0x90, static_cast<uint8_t>(first + i), 100 });
    // The first note-off a quarter of a second (240 ticks) later, the others with it.
    events.insert(events.end(), { 0x81, 0x70 });
    for (int i = 0; i < notes; ++i)
    {
        // The first note-off already has its delta time from above; a second one here would shift
        // every later byte of the track.
        if (i > 0)
            events.push_back(0x00);
        events.insert(events.end(), { 0x80, static_cast<uint8_t>(first + i), 0 });
    }
    events.insert(events.end(), { 0x00, 0xFF, 0x2F, 0x00 });
    // The track length takes two bytes here because a chord can pass 255: 40 notes give 160 + 2 +
    // 159 + 4 = 325 bytes, stored as 1 and 69. The length is known only once all events are built,
    // so the header comes last.
    std::vector<uint8_t> f = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0,
                               static_cast<uint8_t>(events.size() >> 8), static_cast<uint8_t>(events.size()) };
    f.insert(f.end(), events.begin(), events.end());
    return f;
}
} // namespace

TEST(VorlaTool, NewSpreadsKeysAndInfoDescribesTheProject)
{
    TempFolder dir;
    dir.write("a.wav", sineWav(2000, 440.0));
    dir.write("b.wav", sineWav(3000, 440.0, 70)); // states its root key
    const ToolRun made = vorla({ "new", dir.native("p.vx2"), "--name", "Pads", "--keys", "36-96", "--spread-keys",
                                 dir.native("a.wav"), dir.native("b.wav") });
    ASSERT_EQ(made.status, 0) << made.output;

    const ToolRun info = vorla({ "info", dir.native("p.vx2") });
    ASSERT_EQ(info.status, 0) << info.output;
    const juce::var d = jsonOf(info.output);
    EXPECT_EQ(d["format"].toString(), "project");
    EXPECT_EQ(d["name"].toString(), "Pads");
    EXPECT_EQ(static_cast<int>(d["instrument"]["maxVoices"]), 32);
    const juce::var samples = d["groups"][0]["samples"];
    ASSERT_EQ(samples.size(), 2);
    EXPECT_EQ(samples[0]["storedPath"].toString(), "a.wav"); // relative to the project's folder
    EXPECT_EQ(static_cast<int>(samples[0]["keyLow"]), 36);
    EXPECT_EQ(static_cast<int>(samples[0]["keyHigh"]), 65);
    EXPECT_EQ(static_cast<int>(samples[0]["rootKey"]), 50);
    EXPECT_EQ(static_cast<int>(samples[1]["keyLow"]), 66);
    EXPECT_EQ(static_cast<int>(samples[1]["keyHigh"]), 95);
    EXPECT_EQ(static_cast<int>(samples[1]["rootKey"]), 70);
    EXPECT_EQ(static_cast<int>(samples[1]["frames"]), 3000);
    EXPECT_TRUE(static_cast<bool>(samples[1]["loaded"]));
}

TEST(VorlaTool, MissingSamplesAreListedByInfoAndStopAnExport)
{
    TempFolder dir;
    dir.write("a.wav", sineWav(1000, 440.0));
    dir.write("b.wav", sineWav(1000, 440.0));
    ASSERT_EQ(vorla({ "new", dir.native("p.vx2"), dir.native("a.wav"), dir.native("b.wav") }).status, 0);
    std::remove(dir.native("b.wav").c_str());

    const ToolRun info = vorla({ "info", dir.native("p.vx2") });
    ASSERT_EQ(info.status, 0) << info.output;
    const juce::var samples = jsonOf(info.output)["groups"][0]["samples"];
    ASSERT_EQ(samples.size(), 2);
    EXPECT_TRUE(static_cast<bool>(samples[0]["loaded"]));
    EXPECT_FALSE(static_cast<bool>(samples[1]["loaded"]));
    EXPECT_EQ(samples[1]["path"].toString().toStdString(), dir.native("b.wav"));

    const ToolRun exported = vorla({ "export", dir.native("p.vx2"), dir.native("p.vxn") });
    EXPECT_EQ(exported.status, 1);
    EXPECT_NE(exported.output.find("error: "), std::string::npos);
    EXPECT_FALSE(juce::File(dir.native("p.vxn")).exists());
}

// Without --memory the samples stream from disk; the render waits for the
// disk thread, so it is the memory render sample for sample. 16-bit files are
// read directly, float files through the framework's decoder.
class StreamedRender : public ::testing::TestWithParam<bool>
{
};

TEST_P(StreamedRender, EqualsTheMemoryRender)
{
    // false gives the 16-bit file, true the float one. Both must come out with root key 69 for the
    // pitch reasoning below to hold.
    const bool floatFile = GetParam();
    TempFolder dir;
    dir.write("a.wav", floatFile ? sineFloatWav(100000, 440.0) : sineWav(100000, 440.0, 69));
    // Two octaves above the root key 69 (the file's, or the middle of the
    // keys): the half-second note reads past the preload into both stream
    // buffers.
    dir.write("n.mid", oneNoteMidi(93));
    // The float file states no root, so it takes the middle of the range: (45 + 93) / 2 = 69. Key
    // 93 is then 24 semitones up and reads four source frames per output frame: 22050 * 4 = 88200
    // of the 100000 frames.
    ASSERT_EQ(vorla({ "new", dir.native("p.vx2"), "--keys", "45-93", dir.native("a.wav") }).status, 0);
    const ToolRun memory = vorla(
        { "render", dir.native("p.vx2"), dir.native("n.mid"), dir.native("memory.wav"), "--tail", "0.2", "--memory" });
    ASSERT_EQ(memory.status, 0) << memory.output;
    const ToolRun streamed =
        vorla({ "render", dir.native("p.vx2"), dir.native("n.mid"), dir.native("streamed.wav"), "--tail", "0.2" });
    ASSERT_EQ(streamed.status, 0) << streamed.output;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // A file that cannot be opened yields an empty buffer instead of a null access, and the length
    // check below then fails the test.
    const auto readAll = [&](const std::string& name)
    {
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(dir.native(name))));
        juce::AudioBuffer<float> audio(2, reader != nullptr ? static_cast<int>(reader->lengthInSamples) : 0);
        if (reader != nullptr)
            reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    };
    const juce::AudioBuffer<float> a = readAll("memory.wav");
    const juce::AudioBuffer<float> b = readAll("streamed.wav");
    // The expected length is 22050 frames of note, one frame, and 0.2 s of tail (8820), 30871 in
    // all. Equal lengths are asserted before the loop, which indexes both buffers by the length of
    // the first.
    ASSERT_GT(a.getNumSamples(), 30000);
    ASSERT_EQ(a.getNumSamples(), b.getNumSamples());
    // Two silent renders would also be equal, so the note has to be audible first.
    EXPECT_GT(a.getMagnitude(0, 0, a.getNumSamples()), 0.05f);
    // Differences are counted and checked once, so a mismatch reports one number instead of
    // thousands of failures. The comparison is exact, with no tolerance.
    int differing = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            differing += a.getSample(c, i) != b.getSample(c, i) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// The last argument turns the bool into a readable test name; gtest requires such names to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(VorlaTool, StreamedRender, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FloatWav" : "Pcm16Wav"; });

TEST(VorlaTool, ExportEmbedsTheAudioAndRenderPlaysIt)
{
    TempFolder dir;
    dir.write("a.wav", sineWav(44100, 440.0, 69));
    dir.write("n.mid", oneNoteMidi(81)); // an octave above the root
    ASSERT_EQ(vorla({ "new", dir.native("p.vx2"), dir.native("a.wav") }).status, 0);
    const ToolRun exported = vorla({ "export", dir.native("p.vx2"), dir.native("p.vxn") });
    ASSERT_EQ(exported.status, 0) << exported.output;
    std::remove(dir.native("a.wav").c_str()); // the instrument file needs no audio file
    EXPECT_EQ(jsonOf(vorla({ "info", dir.native("p.vxn") }).output)["format"].toString(), "instrument");

    const ToolRun rendered = vorla(
        { "render", dir.native("p.vxn"), dir.native("n.mid"), dir.native("out.wav"), "--tail", "0.5", "--memory" });
    ASSERT_EQ(rendered.status, 0) << rendered.output;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(dir.native("out.wav"))));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->bitsPerSample, 32u);
    EXPECT_TRUE(reader->usesFloatingPointData);
    EXPECT_EQ(reader->numChannels, 2u);
    // The note-off at 0.5 s is the last event: it, one frame, and the tail.
    EXPECT_EQ(reader->lengthInSamples, 22050 + 1 + 22050);
    juce::AudioBuffer<float> audio(2, static_cast<int>(reader->lengthInSamples));
    ASSERT_TRUE(reader->read(&audio, 0, audio.getNumSamples(), 0, true, true));
    // While the note holds, the sine sounds an octave up: count zero crossings
    // over 0.4 s (880 Hz gives about 704).
    int crossings = 0;
    for (int i = 2000; i < 2000 + 17640; ++i)
        if ((audio.getSample(0, i - 1) < 0.0f) != (audio.getSample(0, i) < 0.0f))
            ++crossings;
    EXPECT_NEAR(crossings, 704, 6);
    EXPECT_GT(audio.getMagnitude(0, 2000, 17640), 0.05f);
}

// --voices sets the pool: a chord of 40 notes steals voices from the
// file's 32, and sounds whole with 40 voices as with 1024.
TEST(VorlaTool, RenderVoicesSetsThePool)
{
    TempFolder dir;
    dir.write("a.wav", sineWav(44100, 440.0, 69));
    dir.write("n.mid", chordMidi(40, 40));
    ASSERT_EQ(vorla({ "new", dir.native("p.vx2"), dir.native("a.wav") }).status, 0);
    EXPECT_EQ(static_cast<int>(jsonOf(vorla({ "info", dir.native("p.vx2") }).output)["instrument"]["maxVoices"]), 32);
    const auto render = [&](const std::string& out, std::vector<std::string> extra)
    {
        std::vector<std::string> args { "render", dir.native("p.vx2"), dir.native("n.mid"), dir.native(out), "--tail",
                                        "0.1",    "--memory" };
        args.insert(args.end(), extra.begin(), extra.end());
        const ToolRun run = vorla(args);
        EXPECT_EQ(run.status, 0) << run.output;
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(dir.native(out))));
        juce::AudioBuffer<float> audio(2, reader != nullptr ? static_cast<int>(reader->lengthInSamples) : 0);
        if (reader != nullptr)
            reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    };
    const juce::AudioBuffer<float> pool = render("pool.wav", {});
    const juce::AudioBuffer<float> forty = render("forty.wav", { "--voices", "40" });
    const juce::AudioBuffer<float> most = render("most.wav", { "--voices", "1024" });
    ASSERT_GT(forty.getNumSamples(), 10000);
    ASSERT_EQ(forty.getNumSamples(), most.getNumSamples());
    ASSERT_EQ(forty.getNumSamples(), pool.getNumSamples());
    int differFromMost = 0, differFromPool = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < forty.getNumSamples(); ++i)
        {
            differFromMost += forty.getSample(c, i) != most.getSample(c, i) ? 1 : 0;
            differFromPool += forty.getSample(c, i) != pool.getSample(c, i) ? 1 : 0;
        }
    EXPECT_EQ(differFromMost, 0);
    EXPECT_GT(differFromPool, 1000);
    for (const char* bad : { "0", "1025", "many" })
        EXPECT_EQ(vorla({ "render", dir.native("p.vx2"), dir.native("n.mid"), dir.native("x.wav"), "--voices", bad })
                      .status,
                  2)
            << bad;
}

TEST(VorlaTool, BadCommandLinesAndBadFilesFailCleanly)
{
    TempFolder dir;
    dir.write("junk.vx2", { 'V', 'X', 'N', ' ', 1, 2, 3 });
    struct Case
    {
        std::vector<std::string> args;
        int status;
    };
    const std::vector<Case> cases {
        { {}, 2 },
        { { "frob" }, 2 },
        { { "info" }, 2 },
        { { "check" }, 2 },
        { { "check", dir.native("junk.vx2") }, 1 },
        { { "new", dir.native("p.vx2"), "--keys", "60", dir.native("a.wav") }, 2 },
        { { "new", dir.native("p.vx2"), "--keys", "0-200", dir.native("a.wav") }, 2 },
        { { "render", dir.native("junk.vx2"), dir.native("x.mid"), dir.native("o.wav"), "--rate", "fast" }, 2 },
        { { "info", dir.native("junk.vx2") }, 1 },
        { { "info", dir.native("absent.vx2") }, 1 },
        { { "new", dir.native("p.vx2"), dir.native("absent.wav") }, 1 },
        { { "export", dir.native("junk.vx2"), dir.native("o.vxn") }, 1 },
        { { "export", dir.native("junk.vx2"), dir.native("o"), "--player", "au" }, 2 },
        { { "export", dir.native("junk.vx2"), dir.native("o"), "--player" }, 2 },
        { { "export", dir.native("junk.vx2"), dir.native("o.vxn"), "--name", "Solo" }, 2 },
        { { "import-exs", dir.native("junk.vx2"), dir.native("o.vx2") }, 1 },
    };
    for (const Case& c : cases)
    {
        const ToolRun run = vorla(c.args);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find("error: "), std::string::npos) << run.output;
    }
}

TEST(VorlaTool, ImportExsFindsSamplesInTheSamplesDirectory)
{
    TempFolder dir;
    dir.write("lib/Choir/aah.wav", sineWav(1000, 440.0));
    ExsBuilder b(true);
    b.header("Choir", 1, 1, 1);
    b.zone(0, 60, 0, 0, 0, 48, 72, 0, 127, 0, 0, 0, 0, 0, 0, 0);
    b.group(0, 0, 127, 1, 0, 0, 0, 0, 0, 127);
    b.sample("aah.wav", "/Users/someone/Library/Choir");
    std::vector<uint8_t> exs = b.bytes;
    dir.write("choir.exs", exs);

    const ToolRun run =
        vorla({ "import-exs", dir.native("choir.exs"), dir.native("c.vx2"), "--samples-dir", dir.native("lib") });
    ASSERT_EQ(run.status, 0) << run.output;
    const juce::var groups = jsonOf(vorla({ "info", dir.native("c.vx2") }).output)["groups"];
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[1]["name"].toString(), "Choir #1");
    ASSERT_EQ(groups[1]["samples"].size(), 1);
    EXPECT_TRUE(static_cast<bool>(groups[1]["samples"][0]["loaded"]));
    EXPECT_EQ(static_cast<int>(groups[1]["samples"][0]["keyLow"]), 48);
}

TEST(VorlaTool, CheckFindsAPlantedHoleAndOverlap)
{
    TempFolder dir;
    for (const char* name : { "a.wav", "b.wav", "c.wav" })
        dir.write(name, sineWav(1000, 440.0));
    ASSERT_EQ(vorla({ "new", dir.native("clean.vx2"), "--keys", "36-95", "--spread-keys", dir.native("a.wav"),
                      dir.native("b.wav") })
                  .status,
              0);
    const ToolRun clean = vorla({ "check", dir.native("clean.vx2") });
    ASSERT_EQ(clean.status, 0) << clean.output;
    const juce::var cleanReport = jsonOf(clean.output);
    EXPECT_TRUE(static_cast<bool>(cleanReport["clean"]));
    ASSERT_EQ(cleanReport["groups"].size(), 1);
    EXPECT_EQ(cleanReport["groups"][0]["overlaps"].size(), 0);
    EXPECT_EQ(cleanReport["groups"][0]["holes"].size(), 0);

    // Keys 58-60 sound a and b together; keys 73-74 play nothing. The second
    // group's two takes alternate and are no overlap.
    MInstrument instrument;
    instrument.newInstrument();
    const auto add = [&](MGroup* group, const char* name, int keyLow, int keyHigh)
    {
        auto sample = std::make_unique<MSample>(&instrument, dir.stored(name));
        ASSERT_TRUE(sample->loaded);
        sample->params.keyLow = keyLow;
        sample->params.keyHigh = keyHigh;
        sample->params.velocityLow = 0;
        sample->params.velocityHigh = 127;
        instrument.addSample(group, std::move(sample));
    };
    MGroup* faulty = instrument.groups.front().get();
    add(faulty, "a.wav", 36, 60);
    add(faulty, "b.wav", 58, 72);
    add(faulty, "c.wav", 75, 84);
    MGroup* takes = instrument.addGroup("Takes");
    takes->params.overlapMode = 1; // "Round Robin Trigger"
    add(takes, "a.wav", 36, 84);
    add(takes, "b.wav", 36, 84);
    ASSERT_TRUE(writeVXN(instrument, dir.stored("faulty.vx2"), false));

    const ToolRun found = vorla({ "check", dir.native("faulty.vx2") });
    EXPECT_EQ(found.status, 1) << found.output;
    EXPECT_EQ(found.output.find("error: "), std::string::npos) << found.output;
    const juce::var report = jsonOf(found.output);
    EXPECT_FALSE(static_cast<bool>(report["clean"]));
    ASSERT_EQ(report["groups"].size(), 2);
    const juce::var group = report["groups"][0];
    EXPECT_EQ(group["name"].toString(), "Default Group");
    EXPECT_EQ(juce::JSON::toString(group["playedKeys"], true), "[36, 84]");
    ASSERT_EQ(group["overlaps"].size(), 1);
    const juce::var overlap = group["overlaps"][0];
    EXPECT_EQ(juce::JSON::toString(overlap["keys"], true), "[58, 60]");
    EXPECT_EQ(juce::JSON::toString(overlap["velocities"], true), "[1, 127]");
    ASSERT_EQ(overlap["samples"].size(), 2);
    EXPECT_EQ(static_cast<int>(overlap["samples"][1]["index"]), 1);
    EXPECT_EQ(overlap["samples"][1]["storedPath"].toString(), "b.wav");
    ASSERT_EQ(group["holes"].size(), 1);
    EXPECT_EQ(juce::JSON::toString(group["holes"][0]["keys"], true), "[73, 74]");
    EXPECT_EQ(juce::JSON::toString(group["holes"][0]["velocities"], true), "[1, 127]");
    EXPECT_EQ(report["groups"][1]["name"].toString(), "Takes");
    EXPECT_EQ(report["groups"][1]["overlaps"].size(), 0);
    EXPECT_EQ(report["groups"][1]["holes"].size(), 0);
}
