#include "editor/CImportReportView.h"

#include "editor/EditorColours.h"

namespace
{
juce::String countOf(const juce::String& notes)
{
    const int count = juce::StringArray::fromLines(notes.trimEnd()).size();
    return juce::String(count) + (count == 1 ? " note" : " notes");
}

std::unique_ptr<juce::DialogWindow> openReport(const juce::String& title, const juce::String& headingText,
                                               const juce::String& notes, juce::Component* centreAround)
{
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(new CImportReportView(headingText, notes));
    options.dialogTitle = title;
    options.dialogBackgroundColour = EditorColours::background;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.componentToCentreAround = centreAround;
    std::unique_ptr<juce::DialogWindow> window(options.create());
    window->setVisible(true);
    window->toFront(true);
    return window;
}
} // namespace

CImportReportView::CImportReportView(const juce::String& headingText, const juce::String& notes)
{
    heading.setText(headingText, juce::dontSendNotification);
    addAndMakeVisible(heading);
    notesText.setMultiLine(true, false);
    notesText.setReadOnly(true);
    notesText.setScrollbarsShown(true);
    notesText.setCaretVisible(false);
    notesText.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain));
    notesText.setText(notes, false);
    addAndMakeVisible(notesText);
    setSize(720, 360);
}

void CImportReportView::resized()
{
    auto area = getLocalBounds().reduced(8);
    heading.setBounds(area.removeFromTop(24));
    notesText.setBounds(area.withTrimmedTop(4));
}

std::unique_ptr<juce::DialogWindow> CImportReportView::openWindow(const juce::String& fileName,
                                                                  const juce::String& notes,
                                                                  juce::Component* centreAround)
{
    return openReport("Import Report",
                      notes.isEmpty() ? fileName + " was imported whole."
                                      : fileName + " was imported. " + countOf(notes)
                                            + " on what was left out or approximated:",
                      notes, centreAround);
}

std::unique_ptr<juce::DialogWindow> CImportReportView::openExportWindow(const juce::String& exportedFile,
                                                                        const juce::String& notes,
                                                                        juce::Component* centreAround)
{
    const juce::File file(exportedFile);
    return openReport("Export Report",
                      notes.isEmpty() ? file.getFileName() + " was exported exactly."
                                      : file.getFileName() + " was exported to " + file.getParentDirectory().getFullPathName()
                                            + ". " + countOf(notes) + " on what the format could only approximate:",
                      notes, centreAround);
}
