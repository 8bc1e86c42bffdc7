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

// A sample path as the model stores it (backslashes, perhaps relative to the
// project) as the user reads it: the native absolute path when it has one,
// else the stored text with forward slashes. basePath is the native path of
// the file being read or written.
juce::String shownSamplePath(const char* storedPath, const juce::String& basePath);
