// The offer of the copy of unsaved changes that a crash left; the session
// keeps the copy and restores it.
#include "editor/CMainComponent.h"

#include "editor/EditorMessages.h"

bool CMainComponent::offerRecovery()
{
    // Only a copy whose editor is gone; the copies of editors still running
    // are theirs.
    const auto orphan = CDocumentSession::adoptRecoveryCopy();
    if (!orphan)
        return false;
    const auto original = orphan->storedDocumentPath();
    const auto name = original.isEmpty() ? juce::String("an untitled instrument")
                                         : juce::File(original).getFileName();
    juce::AlertWindow box(editorMessageTitle,
                          "The editor was not closed properly. Unsaved changes to " + name +
                              " were kept.\nDo you want to restore them?",
                          juce::MessageBoxIconType::QuestionIcon, this);
    box.addButton("Restore", 1, juce::KeyPress(juce::KeyPress::returnKey));
    box.addButton("Don't Restore", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    if (box.runModalLoop() != 1)
        return false;
    return session.restoreRecoveryCopy(*orphan);
}
