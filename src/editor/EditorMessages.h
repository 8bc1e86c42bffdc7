#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

// The title of every box that reports a failure or asks for a confirmation.
inline constexpr const char* editorMessageTitle = "Vorla Sampler Editor";

// A modal report without icon; the editor goes on afterwards.
inline void showEditorMessage(const juce::String& text, juce::Component* owner)
{
    juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::NoIcon, editorMessageTitle, text, "OK", owner);
}

// Before a file that will be written is replaced: true when target does not
// exist or the user agrees. Choosers add extensions after their own check, so
// the file asked about is the one that will really be written.
inline bool confirmReplacing(const juce::File& target, juce::Component* owner)
{
    if (!target.exists())
        return true;
    return juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::WarningIcon, editorMessageTitle,
                                              "There is already a file called:\n" + target.getFullPathName()
                                                  + "\n\nDo you want to replace it?",
                                              "Overwrite", "Cancel", owner);
}

// Names and paths are UTF-8 in the model.
inline juce::String fromUtf8(const std::string& utf8)
{
    return juce::String::fromUTF8(utf8.c_str());
}
