/*
 * Checks that readMidiSchedule turns the ticks of a MIDI file into sample frames and reports what
 * it cannot read. The files are written to the temporary folder first, so the reader runs on real
 * files.
 */
#include "cli/MidiSchedule.h"

#include <gtest/gtest.h>

namespace
{
juce::File writeMidi(const juce::MidiFile& midi, const char* name)
{
    // A name not yet in use keeps test runs from overwriting each other's files.
    juce::File f = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile(name, ".mid");
    // The stream is destroyed on return, which flushes the data before the caller opens the file.
    juce::FileOutputStream out(f);
    EXPECT_TRUE(midi.writeTo(out, 1));
    return f;
}
} // namespace

TEST(MidiSchedule, TempoChangesMoveEventsToExactFrames)
{
    // 480 ticks per quarter; 120 bpm for the first beat, then 60 bpm.
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(480);
    // Tempo events count microseconds per quarter note, so 500000 is half a second a beat. They
    // sit in a track of their own and must still govern the notes track.
    juce::MidiMessageSequence tempo;
    tempo.addEvent(juce::MidiMessage::tempoMetaEvent(500000), 0);
    tempo.addEvent(juce::MidiMessage::tempoMetaEvent(1000000), 480);
    midi.addTrack(tempo);
    juce::MidiMessageSequence notes;
    notes.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0);
    notes.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)0), 480);   // stays a note-on
    notes.addEvent(juce::MidiMessage::controllerEvent(2, 64, 127), 960);
    midi.addTrack(notes);
    const juce::File f = writeMidi(midi, "tempo");

    std::vector<ScheduledMidiEvent> events;
    std::string error;
    ASSERT_TRUE(readMidiSchedule(f, 44100.0, events, error)) << error;
    f.deleteFile();

    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].frame, 0u);
    EXPECT_EQ(events[1].frame, 22050u);          // one beat at 120 bpm = 0.5 s
    // Passing true counts a note-on of velocity 0 as a note-on; by default JUCE reports it as a
    // note-off.
    EXPECT_TRUE(events[1].message.isNoteOn(true));
    EXPECT_EQ(events[1].message.getVelocity(), 0);
    EXPECT_EQ(events[2].frame, 22050u + 44100u); // one beat at 60 bpm = 1 s
    EXPECT_TRUE(events[2].message.isController());
    EXPECT_EQ(events[2].message.getChannel(), 2);
}

TEST(MidiSchedule, RefusesFilesThatAreNotMidi)
{
    juce::File f = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("junk", ".mid");
    f.replaceWithText("this is not a MIDI file");
    std::vector<ScheduledMidiEvent> events;
    std::string error;
    EXPECT_FALSE(readMidiSchedule(f, 44100.0, events, error));
    EXPECT_FALSE(error.empty());
    f.deleteFile();
    // The file is gone now, so this covers a missing file as well as a malformed one.
    EXPECT_FALSE(readMidiSchedule(f, 44100.0, events, error));
}
