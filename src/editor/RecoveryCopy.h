#pragma once

#include <juce_core/juce_core.h>

class MInstrument;

// The copy of a document with unsaved changes, kept beside the settings files
// so that the next start can offer it after a crash: "recovery.vx2" (written
// by the project writer) and "recovery.path" (the document's own path, empty
// for an untitled document).
namespace RecoveryCopy
{
juce::File projectFile();
juce::File documentPathFile();

// Writes both files, each atomically; false when either could not be written.
bool write(MInstrument& instrument, const juce::String& documentPath);
bool exists();
// The document path stored with the copy.
juce::String storedDocumentPath();
void remove();
// A copy that could not be read is renamed so that it is never offered again
// but is not thrown away either.
void setAside();
} // namespace RecoveryCopy
