#pragma once

#include "model/GroupParams.h"
#include "model/SampleParams.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The contents of an EXS24 sampler instrument, read chunk by chunk into plain
// records. Applying them to an instrument is ExsImport's job.

struct ExsZone
{
    uint8_t flags = 0;            // bit 0 one shot, bit 1 static pitch
    uint8_t rootKey = 0;
    int8_t fineTune = 0;          // cents
    int8_t pan = 0;               // -100 .. 100
    int8_t volume = 0;            // dB
    uint8_t keyLow = 0;
    uint8_t keyHigh = 0;
    uint8_t velocityLow = 0;
    uint8_t velocityHigh = 0;
    uint32_t sampleStart = 0;
    uint32_t sampleEnd = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;         // the first frame after the loop, as EXS files store it
    uint8_t loopOptions = 0;      // bit 0: the loop is on (byte 32 before it is the loop's tuning)
    int32_t groupIndex = 0;       // among the file's group chunks
    uint32_t sampleIndex = 0;     // among the file's sample chunks
    bool empty = false;           // chunk data size 0: the zone is skipped

    // Key and velocity ranges (a velocity high of 0 reads as 127) and root key.
    void applyMapping(SampleParams& params) const;
    // Loop mode, static pitch, positions (the loop end as the last frame
    // played), gain (capped at 15 dB), pan, tuning.
    void applyRemaining(SampleParams& params) const;
};

struct ExsGroup
{
    std::string name;             // "<instrument> #<n>"
    int8_t volume = 0;
    uint8_t velocityLow = 0;
    uint8_t velocityHigh = 127;   // 0 in the file reads as 127
    // The envelope factors as stored. Files leave them at 0, which imports
    // as 1 (neutral), as does anything outside the factors' range of 0 to 2.
    int32_t attack = 0;
    int32_t decay = 0;
    int32_t sustain = 0;
    int32_t release = 0;
    uint16_t releaseTrigger = 0;
    uint8_t selectionKind = 0;
    uint8_t selectionValues[3] = { 0, 0, 0 };
    uint8_t keyLow = 0;
    uint8_t keyHigh = 127;        // 0 in the file reads as 127
    bool empty = false;           // chunk data size 0: no group is created

    void applyTo(GroupParams& params) const;
};

struct ExsSampleRef
{
    std::string name;             // the audio file's name
    std::string folder;           // the author's folder, as stored
};

struct ExsFile
{
    std::string name;
    bool bigEndian = false;
    std::vector<ExsZone> zones;
    std::vector<ExsGroup> groups;
    std::vector<ExsSampleRef> samples;

    // True when some sample folder holds a colon (an absolute path of the
    // author's machine), so the user is asked for the samples' folder.
    bool hasForeignFolders() const;
};

// Parses a whole file image. Returns false with a reason when the byte-order
// marker is unknown or a chunk runs past the end of the data.
bool parseExsFile(const uint8_t* data, size_t size, ExsFile& out, std::string& error);
// Reads and parses a file at a native path.
bool readExsFile(const std::string& nativePath, ExsFile& out, std::string& error);
