#include "model/ExportSampleFiles.h"

#include "files/MSoundFile.h"
#include "files/SamplePaths.h"
#include "model/MSample.h"
#include "model/SampleAudioRead.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace
{
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// name, or name_2, name_3 ... (before the extension), whichever is not taken
// yet; case is ignored, as some file systems do.
std::string uniqueName(const std::string& name, std::set<std::string>& taken)
{
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    std::string candidate = name;
    for (int n = 2; taken.count(lowerCase(candidate)) != 0; ++n)
        candidate = stem + "_" + std::to_string(n) + extension;
    taken.insert(lowerCase(candidate));
    return candidate;
}

} // namespace

std::string storedFileName(const std::string& stored)
{
    const size_t slash = stored.find_last_of("\\/");
    return slash == std::string::npos ? stored : stored.substr(slash + 1);
}

std::string safeExportFileName(const std::string& name)
{
    std::string safe;
    for (const unsigned char c : name)
        safe += std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' ? static_cast<char>(c) : '_';
    if (safe.empty() || safe.front() == '.')
        safe.insert(0, "sample");
    return safe;
}

bool sameExistingFile(const std::string& a, const std::string& b)
{
    std::error_code ignored;
    return std::filesystem::equivalent(a, b, ignored);
}

bool planExportSampleFiles(const std::vector<const MSample*>& samples, const std::string& folderNative, bool refer,
                           const std::vector<std::string>& taken, ExportSampleFiles& plan, std::string& error)
{
    std::set<std::string> names;
    for (const std::string& name : taken)
        names.insert(lowerCase(name));
    std::map<std::string, size_t> bySource;
    const juce::File folder(juce::String::fromUTF8(folderNative.c_str()));
    ExportSampleFiles planned;
    for (const MSample* sample : samples)
    {
        const std::string source = sample->loaded && sample->source != nullptr ? toNativePath(sample->source->path()) : "";
        if (source.empty())
        {
            error = "the sample " + storedFileName(loadedAudioPath(*sample)) +
                    (sample->loaded ? " is embedded in an instrument file: export the project that refers to its audio file"
                                    : " is missing: locate it first");
            return false;
        }
        const auto [found, added] = bySource.emplace(source, planned.files.size());
        planned.fileOf[sample] = found->second;
        if (!added)
            continue;
        ExportSampleFile file;
        file.sourceNative = source;
        const juce::File sourceFile(juce::String::fromUTF8(source.c_str()));
        if (refer)
            file.written = sourceFile.getRelativePathFrom(folder).replaceCharacter('\\', '/').toStdString();
        else
        {
            file.written = uniqueName(safeExportFileName(sourceFile.getFileName().toStdString()), names);
            file.target = folder.getChildFile(juce::String::fromUTF8(file.written.c_str())).getFullPathName().toStdString();
        }
        planned.files.push_back(std::move(file));
    }
    plan = std::move(planned);
    return true;
}
