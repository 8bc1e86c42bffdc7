#pragma once

#include "model/AutoMapping.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <mutex>

// The "Auto-map" preview: analyses the files on its own thread while a
// progress bar shows how far it is, then lists where each file would go:
// root key and where it came from, key and velocity range, group. A root key
// (double click) and a group can be corrected; the key ranges follow. Apply
// and Cancel end the surrounding modal dialog with 1 and 0; nothing changes
// the document here.
class CAutoMapPreview : public juce::Component, private juce::TableListBoxModel, private juce::Timer
{
public:
    enum Column
    {
        fileColumn = 1,
        rootColumn,
        fromColumn,
        keysColumn,
        velocitiesColumn,
        groupColumn
    };

    CAutoMapPreview(std::vector<std::string> storedPaths, AutoMapSettings settings, juce::String currentGroupName);
    ~CAutoMapPreview() override;

    bool isAnalysing() const { return analysing; }
    const std::vector<AutoMapRow>& rows() const { return mappedRows; }
    // Names of the files that could not be read.
    const juce::StringArray& unreadableFiles() const { return unreadable; }

    // The corrections a user makes in the table.
    void setRootKey(int row, int key);
    void setGroup(int row, AutoMapGroup group);

    juce::TableListBox& getTable() { return table; }
    juce::TextButton& getApplyButton() { return applyButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    // The text a cell shows.
    juce::String cellText(int row, int column) const;

    void resized() override;

private:
    class Analysis;
    class RootCell;
    class GroupCell;

    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int column, bool selected, juce::Component* existing) override;
    void timerCallback() override;
    void analysisDone();
    void rowsChanged();
    void finish(int result);

    AutoMapSettings settings;
    juce::String currentGroupName;
    std::vector<AutoMapRow> mappedRows;
    juce::StringArray unreadable;
    bool analysing = true;
    double progress = 0.0; // read by the progress bar
    std::unique_ptr<Analysis> analysis;

    juce::Label status;
    juce::ProgressBar progressBar { progress };
    juce::TableListBox table { "Auto-map preview", this };
    juce::TextButton applyButton { "Apply" };
    juce::TextButton cancelButton { "Cancel" };
};
