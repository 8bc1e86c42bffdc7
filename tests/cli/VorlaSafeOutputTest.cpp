// The command-line tool against hostile targets and inputs, kills and
// concurrent runs: no output replaces an input, no failure loses a file, no
// input hangs the tool.
#include "model/TemporaryCleanup.h"
#include "support/ChildRun.h"
#include "support/ExsBuilder.h"
#include "support/HostileTargets.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"
#include "TestLocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>

namespace
{
using namespace std::chrono_literals;

// What one run of the tool left behind. The defaults describe a run without a result, so they
// cannot be mistaken for a success with status 0.
struct ToolResult
{
    bool finished = false;
    int status = -1;
    int signal = 0;
    std::string output;
};

// Runs the tool to its end or to the timeout and copies out the result before the child object
// goes away. A run that is too slow comes back with finished false, so a hang fails one test
// instead of blocking the whole suite.
ToolResult tool(const std::vector<std::string>& args, const ChildConditions& conditions = {},
         std::chrono::milliseconds timeout = 30s)
{
    std::vector<std::string> argv { VORLA_CLI_PATH };
    argv.insert(argv.end(), args.begin(), args.end());
    ChildRun child(argv, conditions);
    ToolResult run;
    run.finished = child.wait(timeout);
    run.status = child.exitStatus();
    run.signal = child.endingSignal();
    run.output = child.output();
    return run;
}

std::vector<uint8_t> stereoWav(size_t frames, double hz)
{
    // Samples are interleaved, left then right, and both channels carry the same sine. A frame
    // takes 4 bytes, which the size estimates of the export tests build on.
    std::vector<int16_t> values(2 * frames);
    for (size_t i = 0; i < frames; ++i)
        values[2 * i] = values[2 * i + 1] =
            static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / 44100.0)));
    return WavBuilder().pcm16(2).data16(values).bytes();
}

// A type 0 MIDI file: a note on at tick 0 and its note off delta ticks later
// (four bytes of variable-length delta, 480 ticks a quarter, 120 bpm).
std::vector<uint8_t> noteMidi(uint32_t delta)
{
    // Delta 0, note on for channel 1, key 60, velocity 100.
    std::vector<uint8_t> events { 0x00, 0x90, 60, 100 };
    // Writes the delta 7 bits at a time from the top, with the high bit set on the three bytes
    // that have a successor. For 480 the four bytes are 80 80 83 60, since 3 * 128 + 96 = 480.
    for (int shift = 21; shift > 0; shift -= 7)
        events.push_back(static_cast<uint8_t>(0x80 | ((delta >> shift) & 0x7F)));
    events.push_back(static_cast<uint8_t>(delta & 0x7F));
    // The note off, then the end-of-track event that a track must close with.
    events.insert(events.end(), { 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00 });
    // Type 0 with one track; 0x01E0 is 480 ticks a quarter. Only the last byte of the track length
    // is filled in, which is enough for the 15 bytes of events.
    std::vector<uint8_t> file { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0,
                                static_cast<uint8_t>(events.size()) };
    for (uint8_t byte : events)
        file.push_back(byte);
    return file;
}

// An EXS instrument with one zone, one group and one sample. The sample is named by file name and
// folder, so a caller can point it to an existing file or to a place that does not exist.
std::vector<uint8_t> exsNaming(const char* instrumentName, const std::string& sampleName, const std::string& folder)
{
    ExsBuilder b(true);
    b.header(instrumentName, 1, 1, 1);
    b.zone(0, 60, 0, 0, 0, 48, 72, 0, 127, 0, 0, 0, 0, 0, 0, 0);
    b.group(0, 0, 127, 1, 0, 0, 0, 0, 0, 127);
    b.sample(sampleName.c_str(), folder.c_str());
    return b.bytes;
}

bool says(const ToolResult& run, const std::string& text)
{
    return run.output.find(text) != std::string::npos;
}

// The file descriptor position of the child's open file in folder, or -1.
long long writePosition(pid_t pid, const std::string& folder)
{
    // On Linux this folder has one link for each file the process holds open, so progress can be
    // watched without the child's help.
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code error;
    // The child can close files or exit during the walk. The error codes make that end the loop or
    // skip an entry instead of throwing.
    for (std::filesystem::directory_iterator it(fds, error), end; !error && it != end; it.increment(error))
    {
        std::error_code linkError;
        const std::string target = std::filesystem::read_symlink(it->path(), linkError).string();
        // The slash after the folder keeps a sibling such as out2 from matching out. A file that
        // has no name in the folder at first glance is still found if its link text starts with
        // that path.
        if (linkError || target.rfind(folder + "/", 0) != 0)
            continue;
        // fdinfo is a list of key and value pairs; the value after "pos:" is the offset in the
        // file, which for a file written front to back is the number of bytes written so far.
        std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + it->path().filename().string());
        std::string key;
        long long value = 0;
        while (info >> key >> value)
            if (key == "pos:")
                return value;
    }
    // No open file in the folder yet. -1 is below any byte count a caller waits for, so the wait
    // goes on.
    return -1;
}

// Gives each test a fresh folder with two WAV files, a MIDI file, two EXS instruments and two
// projects under inputs. Results go to a separate out folder, so a test can compare or count its
// whole content.
struct VorlaOutputs : ::testing::Test
{
    TempFolder dir;

    void SetUp() override
    {
        // The unprivileged runs must reach every input.
        chmod(dir.native("").c_str(), 0755);
        dir.write("inputs/a.wav", stereoWav(3000, 440.0));
        dir.write("inputs/b.wav", stereoWav(2000, 220.0));
        dir.write("inputs/n.mid", noteMidi(480));
        // The two instruments differ in name and sample, as the projects p and q do, which gives
        // the tests two distinguishable results per command.
        dir.write("inputs/choir.exs", exsNaming("Choir", "a.wav", dir.native("inputs")));
        dir.write("inputs/other.exs", exsNaming("Other", "b.wav", dir.native("inputs")));
        // Must follow the writes above, which are what creates the inputs folder.
        chmod(dir.native("inputs").c_str(), 0755);
        // A fatal failure in SetUp keeps the test body from running on missing projects.
        ASSERT_EQ(tool({ "new", in("p.vx2"), "--name", "P", in("a.wav") }).status, 0);
        ASSERT_EQ(tool({ "new", in("q.vx2"), "--name", "Q", in("b.wav") }).status, 0);
    }

    std::string in(const std::string& name) const { return dir.native("inputs/" + name); }
    // Creates the out folder on first use, so asking for a path is enough before a command writes
    // there.
    std::string out(const std::string& name) const
    {
        std::filesystem::create_directories(dir.native("out"));
        return dir.native("out/" + name);
    }

    // A project whose one sample is big enough that exporting it takes a
    // while (about 48 MB of audio).
    std::string bigProject()
    {
        // 12 million frames of 4 bytes are 48,000,000 bytes of audio.
        dir.write("inputs/big.wav", stereoWav(12'000'000, 331.0));
        // An ASSERT would need a function that returns void, so a failure is only recorded here
        // and shows again when the project is used.
        EXPECT_EQ(tool({ "new", in("big.vx2"), in("big.wav") }).status, 0);
        return in("big.vx2");
    }
};

// Describes one command that writes a file, so the same hostile targets can be tried on each of
// them.
struct CliWriter
{
    const char* name;
    std::string extension;
    // The command line writing target; variant 0 and 1 write different content.
    std::function<std::vector<std::string>(const std::string& target, int variant)> args;
};
} // namespace

TEST_F(VorlaOutputs, EveryCommandHandlesEveryHostileTarget)
{
    // The variants differ in the project name, the imported file, the exported project or the
    // length of the tail.
    const std::vector<CliWriter> writers {
        { "new", ".vx2",
          [&](const std::string& t, int v) {
              return std::vector<std::string> { "new", t, "--name", v == 0 ? "Old" : "New", in("a.wav") };
          } },
        { "import-exs", ".vx2",
          [&](const std::string& t, int v) {
              return std::vector<std::string> { "import-exs", in(v == 0 ? "other.exs" : "choir.exs"), t };
          } },
        { "export", ".vxn",
          [&](const std::string& t, int v) {
              return std::vector<std::string> { "export", in(v == 0 ? "q.vx2" : "p.vx2"), t };
          } },
        { "render", ".wav",
          [&](const std::string& t, int v) {
              return std::vector<std::string> { "render", in("p.vx2"), in("n.mid"), t, "--memory", "--seed", "1",
                                                "--tail", v == 0 ? "0.1" : "0.3" };
          } },
    };
    int folderNumber = 0;
    for (const CliWriter& writer : writers)
    {
        // Variant 0 is written once to an ordinary place, and its bytes serve as the old file at
        // the target. The runs under test write variant 1, so a kept file and a replaced one can
        // be told apart.
        const std::string scratch = out(std::string("old-") + writer.name + writer.extension);
        const ToolResult first = tool(writer.args(scratch, 0));
        ASSERT_EQ(first.status, 0) << first.output;
        const std::vector<uint8_t> old = TempFolder::read(scratch);
        for (const HostileTarget& target : hostileTargets())
        {
            SCOPED_TRACE(std::string("vorla ") + writer.name + " writing to " + target.name);
            // The folder number runs on across commands and targets, so no case meets what an
            // earlier one left behind.
            tryHostileTarget(target, dir.native("case" + std::to_string(++folderNumber)), old, writer.extension,
                             [&](const std::string& path)
                             {
                                 const ToolResult run = tool(writer.args(path, 1), target.conditions);
                                 EXPECT_TRUE(run.finished) << "still running after 30 s";
                                 // The exit status alone decides whether the tool claims to have
                                 // written. A run that claims nothing must print an error, and the
                                 // pair goes back to the helper together with the output.
                                 const bool written = run.status == 0;
                                 EXPECT_TRUE(written || says(run, "error: ")) << run.output;
                                 return std::make_pair(written, run.output);
                             });
        }
    }
}

// A large export stopped from outside: SIGKILL at several points, from
// before the first byte to two thirds of the file, and the signals that ask
// a process to end. The old instrument file stays as it was and nothing else
// is left in its folder.
TEST_F(VorlaOutputs, StoppedExportLeavesTheOldFileAndNoTemporary)
{
    const std::string project = bigProject();
    const std::string target = out("p.vxn");
    // The old file comes from the small project, so it is far smaller than the export that is
    // about to be interrupted.
    ASSERT_EQ(tool({ "export", in("p.vx2"), target }).status, 0);
    const auto before = hostile::snapshot(dir.native("out"));
    // The audio alone; the finished file is a little larger, as the last check of this test
    // confirms.
    constexpr double kExpectedBytes = 48'000'000;
    // Each pair is a signal and the share of the file to wait for: 0.33 means 15,840,000 bytes.
    // Point 0 sends the signal without waiting. SIGKILL cannot be caught, so in those cases no
    // exit code of the tool gets to tidy up.
    const std::vector<std::pair<int, double>> stops { { SIGKILL, 0.0 },  { SIGKILL, 0.02 }, { SIGKILL, 0.33 },
                                                      { SIGKILL, 0.66 }, { SIGTERM, 0.33 }, { SIGINT, 0.33 },
                                                      { SIGHUP, 0.33 } };
    for (const auto& [signal, point] : stops)
    {
        SCOPED_TRACE(std::string(strsignal(signal)) + " at " + std::to_string(static_cast<int>(point * 100)) +
                     "% of the file");
        ChildRun child({ VORLA_CLI_PATH, "export", project, target });
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        if (point > 0.0)
            while (writePosition(child.pid(), dir.native("out")) < static_cast<long long>(point * kExpectedBytes) &&
                   std::chrono::steady_clock::now() < deadline && !child.wait(0ms))
                std::this_thread::sleep_for(200us);
        // If the export had already finished, the signal would hit nothing and the comparison
        // below would prove nothing.
        ASSERT_TRUE(child.running()) << "the export ended before it was stopped: " << child.output();
        kill(child.pid(), signal);
        ASSERT_TRUE(child.wait(10s));
        // The tool may react to a polite signal, but it must still end by that signal and not with
        // an ordinary exit status.
        EXPECT_EQ(child.endingSignal(), signal);
        // Compares the whole folder, so a changed old file and a leftover temporary both fail.
        EXPECT_EQ(hostile::snapshot(dir.native("out")), before);
    }
    // The same export, left alone, replaces the file.
    const ToolResult whole = tool({ "export", project, target }, {}, 120s);
    // Shows that the interrupted runs left nothing that gets in the way of a later one.
    ASSERT_EQ(whole.status, 0) << whole.output;
    EXPECT_GT(std::filesystem::file_size(target), static_cast<uintmax_t>(kExpectedBytes));
}

TEST_F(VorlaOutputs, ConcurrentExportsLeaveOneCompleteFile)
{
    // About 8 MB and 6 MB of audio: enough work for two exports to overlap, and different enough
    // to tell whose file won.
    dir.write("inputs/c.wav", stereoWav(2'000'000, 100.0));
    dir.write("inputs/d.wav", stereoWav(1'500'000, 150.0));
    ASSERT_EQ(tool({ "new", in("c.vx2"), in("c.wav") }).status, 0);
    ASSERT_EQ(tool({ "new", in("d.vx2"), in("d.wav") }).status, 0);
    const std::string target = out("shared.vxn");
    ASSERT_EQ(tool({ "export", in("c.vx2"), target }).status, 0);
    // Reference bytes from undisturbed runs. The comparison below relies on an export of an
    // unchanged project giving the same bytes again.
    const auto fromC = TempFolder::read(target);
    ASSERT_EQ(tool({ "export", in("d.vx2"), target }).status, 0);
    const auto fromD = TempFolder::read(target);

    // How far the two runs overlap is up to the scheduler, so several rounds are tried.
    for (int round = 0; round < 3; ++round)
    {
        ChildRun c({ VORLA_CLI_PATH, "export", in("c.vx2"), target });
        ChildRun d({ VORLA_CLI_PATH, "export", in("d.vx2"), target });
        ASSERT_TRUE(c.wait(60s) && d.wait(60s));
        EXPECT_EQ(c.exitStatus(), 0) << c.output();
        EXPECT_EQ(d.exitStatus(), 0) << d.output();
        const auto result = TempFolder::read(target);
        // Either export may win; a mixture or a truncated file may not.
        EXPECT_TRUE(result == fromC || result == fromD) << "the file is not one complete export";
    }
    // One entry, the shared target itself, so neither run left a temporary behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.native("out")),
                            std::filesystem::directory_iterator()),
              1);
}

// Inputs that used to hang the tool, fill the disk or get lost without a
// word: each ends within seconds with its own clear message.
TEST_F(VorlaOutputs, HostileInputsFailQuicklyAndClearly)
{
    // Opening a FIFO for reading blocks until somebody opens it for writing, which nobody does
    // here. A tool that opens its inputs without looking at their kind would wait forever.
    mkfifo(in("fifo.wav").c_str(), 0644);
    mkfifo(in("fifo.mid").c_str(), 0644);
    mkfifo(in("fifo.vx2").c_str(), 0644);
    // The largest delta four bytes can hold: 268,435,455 ticks / 480 * 0.5 s is about 279,620 s.
    dir.write("inputs/huge.mid", noteMidi(0x0FFFFFFF)); // 78 hours between note on and off
    // A sample folder whose links lead back into itself.
    std::filesystem::create_directories(dir.native("loops/x/y"));
    // A link's target is resolved from the folder the link is in, so this one leads from loops/x/y
    // to loops/x, and a walk that follows it goes round in circles.
    std::filesystem::create_directory_symlink("..", dir.native("loops/x/y/up"));
    std::filesystem::create_directory_symlink(dir.native("loops"), dir.native("loops/x/root"));
    // This link names itself and can never be resolved.
    std::filesystem::create_directory_symlink("self", dir.native("loops/self"));
    // The sample exists nowhere, so the search has to go through the whole looping folder before
    // it gives up.
    dir.write("inputs/lost.exs", exsNaming("Lost", "lost.wav", "/no/such/folder"));
    // A project whose sample turns into a FIFO after it was made.
    dir.write("inputs/f.wav", stereoWav(1000, 300.0));
    ASSERT_EQ(tool({ "new", in("f.vx2"), in("f.wav") }).status, 0);
    // The project still names this path; only the kind of file behind it changes.
    std::filesystem::remove(in("f.wav"));
    mkfifo(in("f.wav").c_str(), 0644);
    // The last case gives new no output name, so a.wav, the first name on its command line, is the
    // file that could be overwritten.
    const auto aBefore = TempFolder::read(in("a.wav"));

    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // With a sample that cannot be read, info and render carry on with status 0 and report it,
    // while export refuses with 1. The missing output name is a usage error with status 2. The EXS
    // case passes fifo.vx2, since the kind of file matters there and not its name.
    const std::vector<Case> cases {
        { "a FIFO as audio file of new", { "new", out("x.vx2"), in("fifo.wav") }, 1, "FIFO" },
        { "a FIFO given to info", { "info", in("fifo.vx2") }, 1, "FIFO" },
        { "a FIFO given to check", { "check", in("fifo.vx2") }, 1, "FIFO" },
        { "a FIFO as project of render", { "render", in("fifo.vx2"), in("n.mid"), out("x.wav") }, 1, "FIFO" },
        { "a FIFO as MIDI file of render", { "render", in("p.vx2"), in("fifo.mid"), out("x.wav") }, 1, "FIFO" },
        { "a FIFO as EXS file", { "import-exs", in("fifo.vx2"), out("x.vx2") }, 1, "FIFO" },
        { "a project's sample that is a FIFO, in info", { "info", in("f.vx2") }, 0, "\"loaded\": false" },
        { "a project's sample that is a FIFO, in render", { "render", in("f.vx2"), in("n.mid"), out("f.wav") }, 0,
          "FIFO" },
        { "a project's sample that is a FIFO, in export", { "export", in("f.vx2"), out("f.vxn") }, 1, "FIFO" },
        { "a MIDI file with a delta of 78 hours", { "render", in("p.vx2"), in("huge.mid"), out("h.wav") }, 1,
          "--max-length" },
        { "a samples folder linked into itself",
          { "import-exs", in("lost.exs"), out("lost.vx2"), "--samples-dir", dir.native("loops") }, 0, "lost.wav" },
        { "new without its output name", { "new", "--spread-keys", in("a.wav"), in("b.wav") }, 2, ".vx2" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto started = std::chrono::steady_clock::now();
        // The timeout is twice the allowed time, so a slow run and a hanging one give different
        // failures.
        const ToolResult run = tool(c.args, {}, 20s);
        ASSERT_TRUE(run.finished) << "the tool hangs";
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_TRUE(says(run, c.message)) << run.output;
    }
    EXPECT_EQ(TempFolder::read(in("a.wav")), aBefore);
    // The length of the MIDI file must be refused before the output is created, not after it has
    // begun to fill the disk.
    EXPECT_FALSE(std::filesystem::exists(out("h.wav")));
    EXPECT_FALSE(std::filesystem::exists(out("f.vxn")));
}

// A sample that exists but cannot be read stops the export as a missing one
// does, and the error names it.
TEST_F(VorlaOutputs, ExportRefusesEverySampleItCannotRead)
{
    struct Case
    {
        const char* name;
        // Puts something else at the sample's path after the project was made. The lambdas below
        // capture nothing, so a plain function pointer can hold them.
        void (*spoil)(const std::string& sample, const std::string& project);
        std::string reason;
    };
    // The link to the project is an ordinary readable file with the wrong content, while the
    // folder and the device are refused for their kind.
    const std::vector<Case> cases {
        { "damaged",
          [](const std::string& sample, const std::string&) { hostile::put(sample, std::vector<uint8_t>(500, 0x5A)); },
          "not an audio file" },
        { "a folder", [](const std::string& sample, const std::string&) { std::filesystem::create_directory(sample); },
          "folder" },
        { "the project itself",
          [](const std::string& sample, const std::string& project) { std::filesystem::create_symlink(project, sample); },
          "not an audio file" },
        { "a device",
          [](const std::string& sample, const std::string&) { mknod(sample.c_str(), S_IFCHR | 0666, makedev(1, 3)); },
          "device" },
    };
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string sample = in("s" + std::to_string(++number) + ".wav");
        const std::string project = in("s" + std::to_string(number) + ".vx2");
        // The sample starts out valid, because the project has to be created from it first.
        hostile::put(sample, stereoWav(500, 200.0));
        ASSERT_EQ(tool({ "new", project, sample }).status, 0);
        // The path must be free: a folder, a link or a device cannot be created over an existing
        // name.
        std::filesystem::remove(sample);
        c.spoil(sample, project);
        // Looks at the path itself without following a link. Creating a device needs rights an
        // ordinary user lacks; if nothing appeared, the case is skipped with a note instead of
        // failing.
        if (!std::filesystem::exists(std::filesystem::symlink_status(sample)))
        {
            std::cout << "[   NOTE   ] " << c.name << " cannot be made here; case left out\n";
            continue;
        }
        const std::string target = out("s" + std::to_string(number) + ".vxn");
        const ToolResult run = tool({ "export", project, target }, {}, 20s);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 1) << run.output;
        // The full path is expected, so the user can tell which sample stopped the export.
        EXPECT_TRUE(says(run, sample)) << run.output;
        EXPECT_TRUE(says(run, c.reason)) << run.output;
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

TEST_F(VorlaOutputs, OutputsNeverReplaceInputsNorOtherKindsWithoutForce)
{
    // WAV data under a project's name, to be given to new as its audio file and its output at
    // once.
    std::filesystem::copy_file(in("a.wav"), in("wave.vx2"));
    // Writing through this link would hit a.wav, so the tool has to compare the files and not just
    // their names.
    std::filesystem::create_symlink(in("a.wav"), in("link.wav"));
    // These three copies are inputs of no command below. Each holds another kind of data than the
    // command aimed at it writes, and for two of them the extension hides that.
    std::filesystem::copy_file(in("choir.exs"), out("kept.exs"));
    std::filesystem::copy_file(in("q.vx2"), out("project.vxn"));
    std::filesystem::copy_file(in("a.wav"), out("wave.vx2"));
    struct Case
    {
        std::vector<std::string> args;
        std::string untouched; // the file that must keep its bytes
        std::string message;
    };
    // In the first eight cases the output is an input or one of its samples. In the last four it
    // is an unrelated file of another kind, where the message must point to --force.
    const std::vector<Case> cases {
        { { "render", in("p.vx2"), in("n.mid"), in("p.vx2") }, in("p.vx2"), "never replaces an input" },
        { { "render", in("p.vx2"), in("n.mid"), in("n.mid") }, in("n.mid"), "never replaces an input" },
        { { "render", in("p.vx2"), in("n.mid"), in("a.wav") }, in("a.wav"), "a sample of the instrument" },
        { { "render", in("p.vx2"), in("n.mid"), in("link.wav") }, in("a.wav"), "a sample of the instrument" },
        { { "export", in("p.vx2"), in("p.vx2") }, in("p.vx2"), "never replaces an input" },
        { { "export", in("p.vx2"), in("a.wav") }, in("a.wav"), "never replaces an input" },
        { { "new", in("wave.vx2"), in("wave.vx2") }, in("wave.vx2"), "never replaces an input" },
        { { "import-exs", in("choir.exs"), in("choir.exs") }, in("choir.exs"), "never replaces an input" },
        { { "render", in("p.vx2"), in("n.mid"), out("kept.exs") }, out("kept.exs"), "--force" },
        { { "export", in("p.vx2"), out("project.vxn") }, out("project.vxn"), "--force" },
        { { "new", out("wave.vx2"), in("a.wav") }, out("wave.vx2"), "--force" },
        { { "import-exs", in("choir.exs"), out("wave.vx2") }, out("wave.vx2"), "--force" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args[0] + " to " + c.args.back());
        // Read through the untouched path, which for the link case is the file the link leads to.
        const auto before = TempFolder::read(c.untouched);
        const ToolResult run = tool(c.args);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(says(run, c.message)) << run.output;
        EXPECT_EQ(TempFolder::read(c.untouched), before);
    }
    // Told to, a command replaces a file of another kind, never an input.
    EXPECT_EQ(tool({ "render", in("p.vx2"), in("n.mid"), out("kept.exs"), "--force" }).status, 0);
    EXPECT_EQ(tool({ "new", out("wave.vx2"), in("a.wav"), "--force" }).status, 0);
    // The same flag that just replaced two files is refused for a sample of the instrument.
    EXPECT_EQ(tool({ "render", in("p.vx2"), in("n.mid"), in("a.wav"), "--force" }).status, 1);
    const auto head = TempFolder::read(out("kept.exs"));
    // Guards the iterators below, which reach up to byte 12.
    ASSERT_GE(head.size(), 12u);
    // A RIFF file states its form at bytes 8 to 11, so this shows that real audio replaced the old
    // content in spite of the .exs name.
    EXPECT_EQ(std::string(head.begin() + 8, head.begin() + 12), "WAVE");
}

TEST_F(VorlaOutputs, RendersLongerThanTheLimitAreRefusedBeforeWriting)
{
    // The note lasts 480 ticks, half a second at 120 bpm, so with the tail the render takes about
    // 5.5 s, which the message rounds up to 6.
    const std::vector<std::string> render { "render", in("p.vx2"), in("n.mid"), out("long.wav"), "--tail", "5" };
    auto limited = render;
    limited.insert(limited.end(), { "--max-length", "2" });
    const ToolResult refused = tool(limited);
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_TRUE(says(refused, "0:00:06")) << refused.output; // the half-second note, its frame and the tail
    // The length is known from the MIDI file and the tail, so the refusal must come before the
    // output is created.
    EXPECT_FALSE(std::filesystem::exists(out("long.wav")));

    auto raised = render;
    raised.insert(raised.end(), { "--max-length", "10" });
    // The same render passes under a limit of 10 s, so the refusal above came from the limit
    // alone.
    EXPECT_EQ(tool(raised).status, 0);
    // A limit that is no number is a usage error with status 2, unlike a limit that is exceeded.
    EXPECT_EQ(tool({ "render", in("p.vx2"), in("n.mid"), out("x.wav"), "--max-length", "soon" }).status, 2);
}
