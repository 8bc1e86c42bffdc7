#pragma once

// How the engine and the file reader and writer report to their host (the
// editor's main component). Calls arrive on the task thread, the audio thread
// or the message thread; the host carries them over to its user interface.
class VXNDelegate
{
public:
    virtual ~VXNDelegate() = default;

    // fraction 0..1; returning false stops the load.
    virtual bool loadProgress(float fraction, const char* groupName, const char* samplePath) = 0;
    // fraction 0..1; returning false stops the save.
    virtual bool saveProgress(float fraction, const char* groupName, const char* samplePath) = 0;
    virtual void activeGroupsChanged() = 0;
    // missingPath may be empty (asks for a folder); result receives a
    // zero-terminated path of at most 511 bytes, or an empty string.
    virtual void locateSample(const char* missingPath, char result[512]) = 0;
    virtual void instrumentUpdated() = 0;
};
