#pragma once

#include <string>


class MInstrument;

enum class VXNAccept
{
    projectsOnly,          // the editor opens project files only
    projectsAndInstruments // also instrument files, read as a player reads them
};

#include <cstdint>

// What inspection tools want beyond the instrument itself.
struct VXNReadOptions
{
    // Missing audio files stay in their group as unloaded samples (no
    // source, never played) instead of being dropped; for inspection only.
    bool keepMissingSamples = false;
    // Load every sample whole into memory whatever the file's streaming
    // setting says (offline rendering, tests).
    bool memoryMode = false;
};

struct VXNFileHeader
{
    uint32_t version = 0;
    bool instrumentFile = false; // audio embedded
};

// Clears the instrument and refills it from a project file (or, when
// accepted, an instrument file with embedded audio) at the stored path
// sourcePath. Returns false when the file cannot be opened (the instrument
// is then untouched), is not a readable file of this format, is damaged or
// cut short (the instrument is then left empty, without groups), or the
// delegate stopped the read (the groups read so far stay).
bool readVXN(MInstrument& instrument, const std::string& sourcePath, VXNAccept accept = VXNAccept::projectsOnly,
             const VXNReadOptions& options = {}, VXNFileHeader* header = nullptr);
