#pragma once

#include <juce_core/juce_core.h>

// The command line names a project; a path with blanks arrives in one pair
// of double quotes, which is removed here.
juce::String stripEnclosingQuotes(const juce::String& commandLine);

// The text after the last path separator ('\\' as stored in files, or '/').
juce::String lastPathComponent(const juce::String& path);

// "Untitled - Vorla Sampler Editor", or the project's file name without its
// extension in place of "Untitled".
juce::String windowTitleFor(const juce::String& documentPath);
