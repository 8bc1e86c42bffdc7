#pragma once

#include "model/PitchDetection.h"
#include "model/SampleNameTokens.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What auto-mapping knows about one audio file before anything is added:
// the tokens of its name, the root key its file states, and, for a file whose
// name gives no note, the pitch found in the first moments of its sound.
struct SampleFileAnalysis
{
    std::string path;     // stored form (backslashes)
    std::string fileName; // the part after the last backslash
    bool readable = false;
    SampleNameTokens tokens;
    std::optional<int> fileRootKey; // from the file's sampler chunk
    PitchEstimate pitch;            // looked for only when neither name nor (trusted) file gives the note
};

struct SampleAnalysisOptions
{
    OctaveConvention octaves = OctaveConvention::middleC3;
    // Drum sets often store the same root key in every file.
    bool ignoreFileRootKey = false;
};

// Only this much of each file's start is read for its pitch.
inline constexpr double kAnalysedSeconds = 0.75;

SampleFileAnalysis analyseSampleFile(const std::string& storedPath, const SampleAnalysisOptions& options);

// Analyses the files on worker threads, one file at a time each, and returns
// them in the order given. progress(done, total) is called from the workers
// after each file; when it answers false the remaining files are skipped
// (left unreadable).
std::vector<SampleFileAnalysis> analyseSampleFiles(const std::vector<std::string>& storedPaths,
                                                   const SampleAnalysisOptions& options,
                                                   const std::function<bool(size_t, size_t)>& progress = {});
