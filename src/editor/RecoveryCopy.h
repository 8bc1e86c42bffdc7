#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

class MInstrument;

// The copy of a document with unsaved changes, kept beside the settings files
// so that the next start can offer it after a crash. Every running editor has
// a slot of its own: "recovery-ID.vx2" (written by the project writer),
// "recovery-ID.path" (the document's own path, empty for an untitled
// document) and "recovery-ID.lock", which that editor keeps locked as long as
// it runs. ID names the process (its id and start time), so two editors
// sharing a home folder never write, offer or remove each other's copy; a
// copy is offered only once its lock is free, that is when its editor is gone.
namespace RecoveryCopy
{
class Slot
{
public:
    explicit Slot(juce::String slotId) : slotId(std::move(slotId)) {}
    const juce::String& id() const { return slotId; }

    juce::File projectFile() const;
    juce::File documentPathFile() const;
    juce::File lockFile() const;

    bool exists() const;
    // The document path stored with the copy: empty when the file is no
    // regular file, too large for a path, or missing.
    juce::String storedDocumentPath() const;
    void remove() const;
    // A copy that could not be read is renamed so that it is never offered
    // again but is not thrown away either.
    void setAside() const;

private:
    juce::String slotId;
};

// This editor's own slot; its lock is taken when it is first asked for and
// held until the process ends.
const Slot& ownSlot();

// Writes this editor's copy, each file atomically; false when either could
// not be written.
bool write(MInstrument& instrument, const juce::String& documentPath);

// Every slot that holds a copy, whoever owns it.
std::vector<Slot> slotsWithCopies();

// The newest copy whose editor is gone, now locked by this editor so that no
// other start offers it too; nothing when there is none. Adopted copies are
// removed with this editor's own (remove) or set aside (setAside).
std::optional<Slot> adoptOrphan();

// Removes this editor's own copy and the copies it adopted; never another
// running editor's.
void remove();
// Sets aside the copies this editor adopted (they could not be read).
void setAside();

// Convenience for this editor's own slot.
bool exists();
juce::File projectFile();
juce::String storedDocumentPath();
} // namespace RecoveryCopy
