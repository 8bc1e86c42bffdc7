#pragma once

#include <map>
#include <string>
#include <vector>

class MSample;

// The audio files an export writes beside its instrument file, or refers to
// where they are. Each source file is written once however many samples
// play it; the positions a sample plays (start, end, loop) are written as
// the format's values, never by cutting the audio.
struct ExportSampleFile
{
    std::string sourceNative; // the file the sample was loaded from
    std::string target;       // where it is copied to; empty when referred to
    std::string written;      // the path the exported file names ('/' separators, relative)
};

struct ExportSampleFiles
{
    std::vector<ExportSampleFile> files;
    std::map<const MSample*, size_t> fileOf; // index into files
};

// The file name part of a stored or native path.
std::string storedFileName(const std::string& stored);

// A file name made of letters, digits, '-', '_' and '.' only (others become
// '_'), never empty, never hidden.
std::string safeExportFileName(const std::string& name);

// Plans the files for the samples into the folder: copies (or, with refer,
// paths relative to the folder). taken holds the names the export writes
// itself; the copies' names are made unique among them. False with an error
// when a sample has no audio file of its own (missing, or embedded in an
// instrument file).
bool planExportSampleFiles(const std::vector<const MSample*>& samples, const std::string& folderNative, bool refer,
                           const std::vector<std::string>& taken, ExportSampleFiles& plan, std::string& error);

// True when the two native paths name the same existing file.
bool sameExistingFile(const std::string& a, const std::string& b);
