#include "editor/RecoveryCopy.h"

#include "editor/AppSettings.h"
#include "engine/SamplePaths.h"
#include "model/SafeFileWriter.h"
#include "model/VXNWriter.h"

namespace RecoveryCopy
{
namespace
{
juce::File settingsFolder()
{
    return AppSettings::applicationOptions().getDefaultFile().getParentDirectory();
}
} // namespace

juce::File projectFile()
{
    return settingsFolder().getChildFile("recovery.vx2");
}

juce::File documentPathFile()
{
    return settingsFolder().getChildFile("recovery.path");
}

bool write(MInstrument& instrument, const juce::String& documentPath)
{
    if (!settingsFolder().createDirectory())
        return false;
    // The path first: a copy is offered only once its project file exists.
    const auto pathText = documentPath.toStdString();
    return writeFileSafely(documentPathFile().getFullPathName().toStdString(), pathText.data(), pathText.size())
           && writeVXN(instrument, fromNativePath(projectFile().getFullPathName().toStdString()), false);
}

bool exists()
{
    return projectFile().existsAsFile();
}

juce::String storedDocumentPath()
{
    return documentPathFile().loadFileAsString().trim();
}

void remove()
{
    projectFile().deleteFile();
    documentPathFile().deleteFile();
}

void setAside()
{
    const auto damaged = settingsFolder().getChildFile("recovery-damaged.vx2");
    damaged.deleteFile();
    projectFile().moveFileTo(damaged);
    documentPathFile().deleteFile();
}
} // namespace RecoveryCopy
