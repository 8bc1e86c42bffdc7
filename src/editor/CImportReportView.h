#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// What an import left out or approximated, one note a line ("file:line:
// what"), in a read-only text the user can scroll, select and copy.
class CImportReportView : public juce::Component
{
public:
    CImportReportView(const juce::String& fileName, const juce::String& notes);

    void resized() override;
    const juce::TextEditor& getNotes() const { return notesText; }

    // A window of its own, not modal: the user reads it while going on.
    static std::unique_ptr<juce::DialogWindow> openWindow(const juce::String& fileName, const juce::String& notes,
                                                          juce::Component* centreAround);

private:
    juce::Label heading;
    juce::TextEditor notesText;
};
