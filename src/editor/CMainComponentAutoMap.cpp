// Auto-mapping added samples: the preview, then one undoable step.
#include "editor/CMainComponent.h"

#include "editor/AppSettings.h"
#include "editor/CAutoMapPreview.h"
#include "editor/EditorMessages.h"
#include "files/SamplePaths.h"

void CMainComponent::autoMapSamples(const juce::StringArray& paths, const SampleMappingRequest& request)
{
    auto& selection = getDocumentEdits().getSelection();
    if (selection.currentGroup() == nullptr && !instrument.groups.empty())
        selection.setCurrentGroup(instrument.groups.front().get());
    if (selection.currentGroup() == nullptr)
        return;

    AutoMapSettings settings;
    settings.request = request;
    settings.analysis = autoMapOptions.options();
    std::vector<std::string> stored;
    for (const auto& path : paths)
        stored.push_back(fromNativePath(path.toStdString()));

    // The analysis runs on the preview's own thread while the dialog's modal
    // loop keeps the editor drawing.
    CAutoMapPreview preview(std::move(stored), settings, fromUtf8(selection.currentGroup()->name));
    int result = 0;
    {
        juce::AlertWindow box("Auto-map", "Where the samples will go. Double-click a root key to correct it.",
                              juce::MessageBoxIconType::NoIcon, this);
        box.addCustomComponent(&preview);
        box.setEscapeKeyCancels(true);
        result = box.runModalLoop();
        box.removeChildComponent(&preview);
    }
    if (result != 1 || preview.rows().empty())
        return;

    const auto& rows = preview.rows();
    juce::MouseCursor::showWaitCursor();
    auto samples = loadAutoMappedSamples(instrument, rows);
    juce::MouseCursor::hideWaitCursor();
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] == nullptr)
            showEditorMessage("Unable to load sample:\n" + fromUtf8(toNativePath(rows[i].path)), this);
    appSettings->setValue(AppSettings::Keys::sampleFolder,
                          juce::File(paths[paths.size() - 1]).getParentDirectory().getFullPathName());
    getDocumentEdits().perform(makeAutoMapEdit(*selection.currentGroup(), rows, std::move(samples)), "Auto-map Samples");
}
