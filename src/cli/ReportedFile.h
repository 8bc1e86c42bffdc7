#pragma once

#include "model/VXNReader.h"

#include <juce_core/juce_core.h>

#include <string>

class CliDelegate;
class MInstrument;

// Reads a project or instrument file (or what accept allows) named on the
// command line to look at it or convert it: missing samples stay in their
// groups, unloaded, and nobody is asked for them. Returns the file's stored
// path; throws CommandError when it cannot be read.
std::string readForReport(MInstrument& instrument, CliDelegate& delegate, const std::string& argument,
                          VXNFileHeader* header = nullptr, VXNAccept accept = VXNAccept::projectsAndInstruments);

// A text read from a file, shown even when it is not well-formed UTF-8.
juce::String fileText(const std::string& text);
