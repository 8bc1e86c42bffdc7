// "Export As SFZ..." and "Export As DecentSampler...": the folder, whether to
// copy the samples, and the background task that writes them.
#include "editor/CMainComponent.h"

#include "editor/AppSettings.h"

namespace
{
// 1: copy the samples beside the file, 2: name them where they are, 0: cancel.
int askHowToWriteSamples(juce::Component* owner)
{
    juce::AlertWindow window("Samples",
                             "Copy the samples into the export folder, or refer to them where they are "
                             "(by paths relative to the folder)?",
                             juce::MessageBoxIconType::QuestionIcon, owner);
    window.addButton("Copy Samples", 1, juce::KeyPress(juce::KeyPress::returnKey));
    window.addButton("Refer to Samples", 2);
    window.addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    return window.runModalLoop();
}
} // namespace

void CMainComponent::chooseAndExportAs(TaskMode mode)
{
    if (isTaskRunning())
        return;
    const char* title = mode == TaskMode::exportSfz ? "Export As SFZ into folder" : "Export As DecentSampler into folder";
    juce::FileChooser chooser(title, juce::File(appSettings->getValue(AppSettings::Keys::formatExportFolder)), "*");
    if (!chooser.browseForDirectory())
        return;
    const int answer = askHowToWriteSamples(this);
    if (answer == 0)
        return;
    exportAsFormat(mode, chooser.getResult(), answer == 2);
}

void CMainComponent::exportAsFormat(TaskMode mode, const juce::File& folder, bool refer)
{
    session.getTask().setExportSettings(refer, getDocumentPath());
    if (startTask(mode, folder.getFullPathName()))
        appSettings->setValue(AppSettings::Keys::formatExportFolder, folder.getFullPathName());
}
