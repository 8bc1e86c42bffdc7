/*
 * Turns a MIDI file into one list of events timed in output frames. Files whose timing cannot be
 * handled are refused first, then ticks become seconds, and only after that are the tracks
 * filtered, scaled to frames and merged by a sort. A refusal sets error and leaves events as the
 * caller passed it, because the list is cleared only once the checks are over.
 */
#include "cli/MidiSchedule.h"

#include <algorithm>
#include <cmath>

bool readMidiSchedule(const juce::File& file, double sampleRate, std::vector<ScheduledMidiEvent>& events,
                      std::string& error)
{
    juce::FileInputStream in(file);
    if (!in.openedOk())
    {
        error = "cannot open " + file.getFullPathName().toStdString();
        return false;
    }
    juce::MidiFile midi;
    int fileType = 0;
    // The true asks JUCE to match note-offs to note-ons, so the schedule can hold a note-off that
    // the file lacks.
    if (!midi.readFrom(in, true, &fileType))
    {
        error = file.getFullPathName().toStdString() + " is not a Standard MIDI File";
        return false;
    }
    if (fileType != 0 && fileType != 1)
    {
        error = "MIDI file type " + std::to_string(fileType) + " is not supported (only types 0 and 1)";
        return false;
    }
    // A positive time format is ticks per quarter note and a negative one is SMPTE timing; zero is
    // refused along with the latter.
    if (midi.getTimeFormat() <= 0)
    {
        error = "MIDI files timed in SMPTE frames are not supported";
        return false;
    }
    // Converts tick time stamps to seconds through the tempo map of all tracks.
    midi.convertTimestampTicksToSeconds();

    events.clear();
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        const juce::MidiMessageSequence* track = midi.getTrack(t);
        for (int i = 0; i < track->getNumEvents(); ++i)
        {
            const juce::MidiMessage& m = track->getEventPointer(i)->message;
            // Keeps status bytes 0x80 to 0xEF: a note-on at 0x90 stays, a clock message at 0xF8
            // goes.
            if (m.isMetaEvent() || m.isSysEx() || m.getRawDataSize() < 1 || m.getRawData()[0] < 0x80
                || m.getRawData()[0] >= 0xF0)
                continue;
            // Frames are held far below the 64-bit range, so that one absurd
            // delta time stays a number the render's length limit can refuse.
            constexpr double kLatestFrame = 0x1p62;
            // At 44100 Hz a time of 1.5 seconds becomes frame 66150; a negative time is moved to
            // frame 0.
            const double frame = std::min(std::max(0.0, m.getTimeStamp()) * sampleRate, kLatestFrame);
            events.push_back({ static_cast<uint64_t>(std::llround(frame)), m });
        }
    }
    // Must be stable: swapping a note-off and a note-on of one key at the same frame would change
    // what sounds.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScheduledMidiEvent& a, const ScheduledMidiEvent& b) { return a.frame < b.frame; });
    return true;
}
