#pragma once

#include <string>
#include <utility>
#include <vector>

class MInstrument;

// What the tool's commands write.
enum class OutputKind
{
    project,
    instrument,
    wav
};

// A file a command reads, by what it is to the user ("the project") and its
// native path.
using InputFile = std::pair<std::string, std::string>;

// Throws CommandError unless the command-line argument names a regular file
// that can be read (a FIFO or device would hang the reader); what says what
// the file is for ("project", "MIDI file").
void requireInputFile(const std::string& argument, const char* what);

// Throws CommandError when the output argument cannot be written (its folder
// refuses a new file, or it is a folder or device), when it is the same file
// as one of the inputs (outputs never replace inputs), or, unless force is
// set, when it exists and holds something other than kind (or nothing).
void checkOutput(const std::string& argument, OutputKind kind, const std::vector<InputFile>& inputs, bool force);

// The native paths of the audio files the instrument's samples come from.
std::vector<InputFile> sampleInputs(const MInstrument& instrument);

// Why the audio file at a native path could not be used as a sample.
std::string whySampleUnusable(const std::string& nativePath);
