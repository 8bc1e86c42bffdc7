/*
 * Shows an import's notes under a heading that counts them. The constructor fills both child
 * components, and openWindow wraps the view in a dialog whose ownership passes to the caller.
 */
#include "editor/CImportReportView.h"

#include "editor/EditorColours.h"

CImportReportView::CImportReportView(const juce::String& fileName, const juce::String& notes)
{
    // Trailing line breaks are trimmed because fromLines would count an empty last line: "a\nb\n"
    // gives 2, not 3.
    const int count = juce::StringArray::fromLines(notes.trimEnd()).size();
    heading.setText(notes.isEmpty() ? fileName + " was imported whole."
                                    : fileName + " was imported. " + juce::String(count)
                                          + (count == 1 ? " note" : " notes") + " on what was left out or approximated:",
                    juce::dontSendNotification);
    addAndMakeVisible(heading);
    notesText.setMultiLine(true, false);
    notesText.setReadOnly(true);
    notesText.setScrollbarsShown(true);
    notesText.setCaretVisible(false);
    notesText.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain));
    notesText.setText(notes, false);
    addAndMakeVisible(notesText);
    // Comes last because it triggers resized, which lays out the children; at this size the notes
    // get 344 - 24 - 4 = 316 pixels of height.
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
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(new CImportReportView(fileName, notes));
    options.dialogTitle = "Import Report";
    options.dialogBackgroundColour = EditorColours::background;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.componentToCentreAround = centreAround;
    // create, unlike launchAsync, neither shows the window nor makes it modal; destroying the
    // window also deletes the view.
    std::unique_ptr<juce::DialogWindow> window(options.create());
    window->setVisible(true);
    window->toFront(true);
    return window;
}
