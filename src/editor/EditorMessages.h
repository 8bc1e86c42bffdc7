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

// Names and paths are UTF-8 in the model.
inline juce::String fromUtf8(const std::string& utf8)
{
    return juce::String::fromUTF8(utf8.c_str());
}
