#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// What an import left out or approximated ("file:line: what"), or what an
// export to another format could only approximate ("place: what"), one note
// a line, in a read-only text the user can scroll, select and copy.
class CImportReportView : public juce::Component
{
public:
    CImportReportView(const juce::String& headingText, const juce::String& notes);

    void resized() override;
    const juce::TextEditor& getNotes() const { return notesText; }

    // A window of its own, not modal: the user reads it while going on.
    // "Import Report" for the notes of the import of fileName.
    static std::unique_ptr<juce::DialogWindow> openWindow(const juce::String& fileName, const juce::String& notes,
                                                          juce::Component* centreAround);
    // "Export Report" for the fidelity notes of the exported file.
    static std::unique_ptr<juce::DialogWindow> openExportWindow(const juce::String& exportedFile,
                                                                const juce::String& notes,
                                                                juce::Component* centreAround);

private:
    juce::Label heading;
    juce::TextEditor notesText;
};
