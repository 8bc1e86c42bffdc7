#pragma once

#include "model/ExportFidelity.h"

#include <string>

class MInstrument;

// Writing the instrument in another sampler's format: an instrument file, its
// samples (copied beside it, or referred to where they are) and a fidelity
// report of what the format could only approximate, all in one folder.

enum class ExportFormat
{
    sfz,
    decentSampler
};

struct ExportOptions
{
    ExportFormat format = ExportFormat::sfz;
    bool referToSamples = false; // name the audio files where they are instead of copying them
};

struct ExportResult
{
    std::string filePath;   // the instrument file written (native)
    std::string reportPath; // the fidelity report beside it
    ExportFidelity fidelity;
};

// The name of the report file written beside every export.
inline constexpr const char* kFidelityReportName = "Fidelity Report.txt";

// Writes the export into folderNative (made when missing), every file
// through the safe writer, with progress through the instrument's delegate
// (which may stop it). False with an error, and nothing of the instrument
// changed, when a sample has no audio file of its own, when a file written
// would replace an input (a sample, or projectNative, the project the
// instrument was read from) or when a write fails.
bool exportInstrumentAs(const MInstrument& instrument, const std::string& folderNative, const ExportOptions& options,
                        const std::string& projectNative, ExportResult& result, std::string& error);

// The file extension of a format, with its dot.
const char* exportExtension(ExportFormat format);
