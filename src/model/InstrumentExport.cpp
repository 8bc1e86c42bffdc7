#include "model/InstrumentExport.h"

#include "model/DecentPresetExport.h"
#include "model/ExportSampleFiles.h"
#include "model/ExportView.h"
#include "model/MInstrument.h"
#include "model/SafeFileWriter.h"
#include "model/SfzExport.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <memory>

namespace
{
bool copyFile(const std::string& source, const std::string& target, std::string& error)
{
    std::string reason;
    const bool copied = writeFileSafely(
        target,
        [&](SafeFileWriter& writer)
        {
            const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(source.c_str(), "rb"), &std::fclose);
            if (in == nullptr)
            {
                writer.fail("cannot read " + source);
                return false;
            }
            std::vector<char> buffer(1 << 16);
            for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0;)
                if (!writer.write(buffer.data(), got))
                    return false;
            if (std::ferror(in.get()) != 0)
            {
                writer.fail("cannot read " + source);
                return false;
            }
            return true;
        },
        &reason);
    if (!copied)
        error = "cannot write " + target + ": " + reason;
    return copied;
}

bool writeText(const std::string& target, const std::string& text, std::string& error)
{
    std::string reason;
    if (writeFileSafely(target, text.data(), text.size(), &reason))
        return true;
    error = "cannot write " + target + ": " + reason;
    return false;
}
} // namespace

const char* exportExtension(ExportFormat format)
{
    return format == ExportFormat::sfz ? ".sfz" : ".dspreset";
}

bool exportInstrumentAs(const MInstrument& instrument, const std::string& folderNative, const ExportOptions& options,
                        const std::string& projectNative, ExportResult& result, std::string& error)
{
    const juce::File folder(juce::String::fromUTF8(folderNative.c_str()));
    if (folder.existsAsFile() || !folder.createDirectory())
    {
        error = "cannot make the folder " + folderNative;
        return false;
    }
    ExportResult done;
    const ExportView view = exportViewOf(instrument, done.fidelity);
    const std::string fileName =
        safeExportFileName(instrument.name.empty() ? "Instrument" : instrument.name) + exportExtension(options.format);
    ExportSampleFiles files;
    if (!planExportSampleFiles(view.samples(), folderNative, options.referToSamples, { fileName, kFidelityReportName },
                               files, error))
        return false;
    done.filePath = folder.getChildFile(juce::String::fromUTF8(fileName.c_str())).getFullPathName().toStdString();
    done.reportPath = folder.getChildFile(kFidelityReportName).getFullPathName().toStdString();
    // An export never replaces what it reads.
    std::vector<std::string> inputs { projectNative }, written { done.filePath, done.reportPath };
    for (const ExportSampleFile& file : files.files)
    {
        inputs.push_back(file.sourceNative);
        written.push_back(file.target);
    }
    for (const std::string& output : written)
        for (const std::string& input : inputs)
            if (!output.empty() && !input.empty() && sameExistingFile(output, input))
            {
                error = "the export would replace " + input + ", which it reads: choose another folder";
                return false;
            }

    const std::string text = options.format == ExportFormat::sfz ? sfzExportText(view, files, done.fidelity)
                                                                  : decentPresetExportText(view, files, done.fidelity);
    for (size_t i = 0; i < files.files.size(); ++i)
    {
        const ExportSampleFile& file = files.files[i];
        if (instrument.delegate != nullptr
            && !instrument.delegate->saveProgress(static_cast<float>(i) / static_cast<float>(files.files.size()), "",
                                                  file.sourceNative.c_str()))
        {
            error = "the export was stopped";
            return false;
        }
        if (!file.target.empty() && !copyFile(file.sourceNative, file.target, error))
            return false;
    }
    if (!writeText(done.filePath, text, error)
        || !writeText(done.reportPath, done.fidelity.reportFileText(fileName), error))
        return false;
    result = std::move(done);
    return true;
}
